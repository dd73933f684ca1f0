#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"
#include "platform/engine/texture.h"

namespace engine {

struct Time {
    double deltaTime = 0;
    double time = 0;
    std::uint64_t frameCount = 0;
};

struct ScreenInfo {
    int width = 1080;
    int height = 1920;
    float dpi = 0;  // 0 when the device does not tell
};

// The frame loop. One tick: pump the frame-driven services, deliver platform callbacks, start and update
// the active components, resume the routines, run the end-of-frame waits, apply destroys and a pending
// scene load.
class Engine {
  public:
    Engine() = default;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    // A frame-driven service (the HTTP client) advanced at the start of every frame.
    void addPump(std::function<void()> pump) { pumps_.push_back(std::move(pump)); }

    // An object of the composition root that controllers reach through their engine, such as the
    // services container; the engine neither owns nor knows it.
    template <class T>
    void provide(T& context) {
        contexts_[std::type_index(typeid(T))] = &context;
    }
    // The same, owned by the engine: it goes after the scenes and the routines, which may hold its work.
    template <class T>
    T& provide(std::unique_ptr<T> context) {
        T& provided = *context;
        provide(provided);
        owned_.push_back(std::shared_ptr<void>(std::move(context)));
        return provided;
    }
    // Null when nothing of that type was provided.
    template <class T>
    T* context() const {
        const auto found = contexts_.find(std::type_index(typeid(T)));
        return found == contexts_.end() ? nullptr : static_cast<T*>(found->second);
    }
    Log& log() { return log_; }
    const Time& time() const { return time_; }
    ScreenInfo& screen() { return screen_; }
    // What the screen shows, as the front end composes it: called with the screen's width and height at
    // each capture, it must answer a texture of exactly that size (RGBA8 or RGB8); the engine does not
    // rescale it. Without a composer, or when it answers another size, the screen is plain grey
    // (128, 128, 128). Screen capture reads it.
    using ScreenComposer = std::function<Texture(int width, int height)>;
    void setScreenComposer(ScreenComposer composer);
    // The screen as it is shown now: RGB8 at the screen's width and height, top row first.
    Texture captureScreen() const;
    Scheduler& scheduler() { return scheduler_; }

    void registerScene(std::string name, SceneBuilder builder);
    bool hasScene(const std::string& name) const { return builders_.contains(name); }
    std::vector<std::string> sceneNames() const;
    // Swaps scenes at the end of the current frame; false when no scene has that name.
    bool loadScene(const std::string& name);
    // Swaps scenes at once (the app's first scene, tests); inside a frame, at its end.
    bool loadSceneNow(const std::string& name);
    Scene* activeScene() const { return scene_.get(); }
    std::uint64_t sceneLoadCount() const { return sceneLoads_; }

    // A platform callback, run on the next frame unless its owner is gone by then.
    void post(std::weak_ptr<void> owner, std::function<void()> callback);
    void post(std::function<void()> callback);

    void tick(double dt);

  private:
    std::vector<std::shared_ptr<void>> owned_;  // first, so it is destroyed last

    void deliverCallbacks();
    void startAndUpdate();
    void swapScene(const std::string& name);

    std::vector<std::function<void()>> pumps_;
    std::unordered_map<std::type_index, void*> contexts_;
    Log log_;
    Time time_;
    ScreenInfo screen_;
    ScreenComposer composer_;
    Scheduler scheduler_;
    std::map<std::string, SceneBuilder> builders_;
    std::unique_ptr<Scene> scene_;
    std::optional<std::string> pendingScene_;
    std::uint64_t sceneLoads_ = 0;
    bool ticking_ = false;
    struct Callback {
        std::optional<std::weak_ptr<void>> owner;
        std::function<void()> run;
    };
    std::vector<Callback> callbacks_;
    std::vector<Component*> frameComponents_;
};

}  // namespace engine
