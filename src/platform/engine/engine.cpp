/*
 * Drives the program frame by frame and owns the running scene, the scheduler and the queue of
 * posted callbacks. Work asked for during a frame is held back: posted callbacks wait in a queue
 * and scene loads in a single pending name, which tick() takes up once the frame's other steps are
 * done. Scenes are made by builders registered under a name, so a name must be registered before
 * it can be loaded.
 */
#include "platform/engine/engine.h"

#include <algorithm>
#include <exception>

namespace engine {
namespace {

// The level of every channel of the screen when nothing is composed on it.
constexpr std::uint8_t kScreenGrey = 128;

}  // namespace

Engine::~Engine() {
    // Members are destroyed in reverse order of declaration, which would take the callback queue
    // away before the scene. Ending the scene and then the routines here lets their teardown still
    // reach the whole engine.
    scene_.reset();
    scheduler_.endAll();
}

void Engine::registerScene(std::string name, SceneBuilder builder) {
    builders_[std::move(name)] = std::move(builder);
}

std::vector<std::string> Engine::sceneNames() const {
    std::vector<std::string> names;
    for (const auto& [name, builder] : builders_) names.push_back(name);
    return names;
}

bool Engine::loadScene(const std::string& name) {
    if (!hasScene(name)) return false;
    pendingScene_ = name;
    return true;
}

bool Engine::loadSceneNow(const std::string& name) {
    if (!hasScene(name)) return false;
    // Inside a frame the running scene must outlive the frame.
    if (ticking_) {
        // A later request in the same frame replaces this one, as there is one pending name.
        pendingScene_ = name;
        return true;
    }
    swapScene(name);
    return true;
}

void Engine::setScreenComposer(ScreenComposer composer) {
    composer_ = std::move(composer);
}

Texture Engine::captureScreen() const {
    // Negative sizes become 0, so the byte count below cannot wrap to a huge number.
    const int width = std::max(screen_.width, 0);
    const int height = std::max(screen_.height, 0);
    if (composer_) {
        Texture composed = withoutAlpha(composer_(width, height));
        if (composed.width == width && composed.height == height) return composed;
    }
    Texture grey{{}, width, height, PixelFormat::RGB8, {}};
    // Three bytes per pixel: 1080 by 1920 gives 6,220,800. The factors are widened before
    // multiplying so that the product is not computed in int.
    grey.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, kScreenGrey);
    return grey;
}

void Engine::post(std::weak_ptr<void> owner, std::function<void()> callback) {
    callbacks_.push_back({std::move(owner), std::move(callback)});
}

void Engine::post(std::function<void()> callback) {
    callbacks_.push_back({std::nullopt, std::move(callback)});
}

void Engine::tick(double dt) {
    ticking_ = true;
    time_.frameCount++;
    time_.deltaTime = dt;
    time_.time += dt;
    scheduler_.beginFrame(time_.frameCount, time_.time);
    // Pumps run before delivery, so a callback posted by a pump runs in this same tick.
    for (const auto& pump : pumps_) pump();
    deliverCallbacks();
    startAndUpdate();
    scheduler_.resumeFrame();
    scheduler_.resumeEndOfFrame();
    if (scene_) scene_->applyDestroys();
    ticking_ = false;
    if (pendingScene_) {
        // The name is taken out and the request cleared before the swap, so a loadScene() made
        // while the new scene is being built stays pending for the next tick.
        const std::string name = std::move(*pendingScene_);
        pendingScene_.reset();
        swapScene(name);
    }
}

void Engine::deliverCallbacks() {
    std::vector<Callback> due;
    // Callbacks posted by a running callback land in the emptied member and wait for the next
    // tick, and the list being walked does not change.
    due.swap(callbacks_);
    for (auto& callback : due) {
        // No owner at all means the callback runs regardless; an owner given as an empty pointer
        // counts as gone.
        if (callback.owner && callback.owner->expired()) continue;
        try {
            callback.run();
        } catch (const std::exception& e) {
            log_.error(std::string("Callback ended by an exception: ") + e.what());
        }
    }
}

void Engine::startAndUpdate() {
    if (!scene_) return;
    frameComponents_.clear();
    scene_->collectActiveComponents(frameComponents_);
    auto run = [this](Component* c, void (Component::*step)(), const char* what) {
        try {
            (c->*step)();
        } catch (const std::exception& e) {
            log_.error("\"" + c->object().name() + "\" " + what + " ended by an exception: " + e.what());
        }
    };
    // Starts get a pass of their own, so the updates of this frame find every start already run.
    // Whether a component is active is asked again just before its call, since an earlier one may
    // have switched it off.
    for (Component* c : frameComponents_) {
        if (c->started_ || !c->activeAndEnabled()) continue;
        // Set before the call, so a start() that throws is not repeated.
        c->started_ = true;
        run(c, &Component::start, "start");
    }
    for (Component* c : frameComponents_)
        if (c->started_ && c->activeAndEnabled()) run(c, &Component::update, "update");
}

void Engine::swapScene(const std::string& name) {
    ++sceneLoads_;
    // The old scene is torn down before the new one is constructed, so the two do not overlap.
    scene_.reset();
    scene_ = std::make_unique<Scene>(*this, name);
    builders_.at(name)(*scene_);
    scene_->finishBuilding();
}

}  // namespace engine
