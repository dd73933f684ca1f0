/*
 * Builds an app engine whose service addresses all point at one loopback server, and drives it
 * frame by frame from the calling thread. Scene loads and ticks go straight to the engine, while
 * path lookups and input go through the driver, whose printed text gathers in a string stream
 * until it is taken.
 */
#include "support/app_harness.h"

#include "app/screen_commands.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/net/http_client.h"

namespace testsupport {

AppHarness::AppHarness(LoopbackServer& server, const std::function<void(app::AppSettings&)>& adjust) {
    settings_.apiBase = server.base();
    settings_.assetBase = server.base() + "/uploads";
    settings_.webSite = server.base() + "/";
    settings_.modelServiceBase = server.base() + "/model-service";
    settings_.directionsBase = server.base() + "/directions/json";
    settings_.walkingDirectionsBase = server.base() + "/walking/directions/v5/mapbox/walking";
    settings_.appDataFolder = data_.path();
    settings_.privateDataFolder = data_.path() / "private";
    settings_.connectTimeoutSeconds = 5;
    settings_.messagesTimeoutSeconds = 5;
    // Comes after the defaults so that it can override them; an empty function is skipped, since
    // calling one would throw std::bad_function_call.
    if (adjust) adjust(settings_);
    engine_ = app::createEngine(settings_);
    engine_->log().addSink(log_);
    driver_ =
        std::make_unique<app::Driver>(*engine_, output_, app::DriverOptions{.fixedFrameTime = kFrameTime});
    app::addScreenCommands(*driver_);
}

AppHarness::~AppHarness() = default;

std::string AppHarness::takeOutput() {
    std::string text = output_.str();
    output_.str({});
    return text;
}

void AppHarness::load(const std::string& sceneName) {
    if (!engine_->loadSceneNow(sceneName)) throw std::runtime_error("no scene " + sceneName);
}

void AppHarness::frame(double dt) {
    engine_->tick(dt);
}

void AppHarness::frames(int count, double dt) {
    for (int i = 0; i < count; ++i) engine_->tick(dt);
}

bool AppHarness::runUntilIdle(int maxFrames) {
    for (int i = 0; i < maxFrames; ++i) {
        // The count is read before each tick, so requests that finish during the last allowed
        // frame still give false.
        if (services().pending() == 0) {
            engine_->tick(kFrameTime);
            return true;
        }
        engine_->tick(kFrameTime);
        // Ticks advance only simulated time; this real pause gives replies a chance to arrive. The
        // default 3000 frames allow at least about 3 s.
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

engine::Object& AppHarness::object(const std::string& path) {
    return driver_->resolve(path);
}

void AppHarness::tap(const std::string& path) {
    driver_->tap(path);
}

void AppHarness::type(const std::string& path, const std::string& text) {
    driver_->type(path, text);
}

void AppHarness::pick(const std::string& path, int index) {
    driver_->pick(path, index);
}

}  // namespace testsupport
