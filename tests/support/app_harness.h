#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "app/app.h"
#include "app/driver.h"
#include "platform/engine/engine.h"
#include "platform/services/services.h"
#include "platform/ui/widgets.h"
#include "support/loopback_server.h"
#include "support/temp_folder.h"

namespace testsupport {

// The whole app on a loopback server: real HTTP client, a temporary data folder, a fixed frame time and
// the log kept in memory. Paths and the tap, type and pick operations go through a Driver; unlike the
// Driver's commands they run no frame.
class AppHarness {
  public:
    static constexpr double kFrameTime = 1.0 / 30.0;

    // `adjust` may change the settings before the engine is made.
    explicit AppHarness(LoopbackServer& server, const std::function<void(app::AppSettings&)>& adjust = {});
    ~AppHarness();

    engine::Engine& engine() { return *engine_; }
    services::Services& services() { return services::of(*engine_); }
    // Runs at the harness's frame time; what it prints is kept for takeOutput().
    app::Driver& driver() { return *driver_; }
    // What the driver printed since the last call.
    std::string takeOutput();
    engine::MemorySink& log() { return *log_; }
    const std::filesystem::path& dataFolder() const { return data_.path(); }
    app::AppSettings& settings() { return settings_; }

    void load(const std::string& sceneName);
    void frame(double dt = kFrameTime);
    void frames(int count, double dt = kFrameTime);
    // Runs frames until no request is in flight, then one more so its routine sees the reply.
    // False when requests are still pending after maxFrames.
    bool runUntilIdle(int maxFrames = 3000);

    engine::Object& object(const std::string& path);
    template <class T>
    T& widget(const std::string& path) {
        T* found = object(path).component<T>();
        if (!found) throw std::runtime_error("no such widget at " + path);
        return *found;
    }
    std::string text(const std::string& path) { return widget<ui::Text>(path).text(); }
    void tap(const std::string& path);
    void type(const std::string& path, const std::string& text);
    void pick(const std::string& path, int index);

  private:
    TempFolder data_;
    app::AppSettings settings_;
    std::unique_ptr<engine::Engine> engine_;
    std::shared_ptr<engine::MemorySink> log_ = std::make_shared<engine::MemorySink>();
    std::ostringstream output_;
    std::unique_ptr<app::Driver> driver_;
};

}  // namespace testsupport
