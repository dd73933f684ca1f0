#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/log.h"
#include "platform/engine/routine.h"
#include "platform/engine/scene.h"

namespace net {
class HttpClient;
}
namespace browser {
class InAppBrowser;
}
namespace reco {
class CameraDevice;
}

namespace engine {

// The platform services that controllers reach through their engine.
struct Services {
    Services();
    Services(Services&&) noexcept;
    Services& operator=(Services&&) noexcept;
    ~Services();

    std::unique_ptr<net::HttpClient> http;
    std::unique_ptr<browser::InAppBrowser> browser;
    std::unique_ptr<reco::CameraDevice> camera;
    std::filesystem::path privateDataFolder;
    std::filesystem::path appDataFolder;
};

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

// The frame loop. One tick: pump the HTTP client, deliver platform callbacks, start and update the
// active components, resume the routines, run the end-of-frame waits, apply destroys and a pending
// scene load.
class Engine {
  public:
    explicit Engine(Services services);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    Services& services() { return services_; }
    Log& log() { return log_; }
    const Time& time() const { return time_; }
    ScreenInfo& screen() { return screen_; }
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
    void deliverCallbacks();
    void startAndUpdate();
    void swapScene(const std::string& name);

    Services services_;
    Log log_;
    Time time_;
    ScreenInfo screen_;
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
