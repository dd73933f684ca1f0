#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/net/http_client.h"
#include "platform/services/services.h"
#include "support/loopback_server.h"

namespace media::testing {

inline std::string fixture(const std::string& name) {
    std::ifstream in(std::string(BRIVANTA_TEST_DATA) + "/media/" + name, std::ios::binary);
    EXPECT_TRUE(in) << "missing test file " << name;
    return {std::istreambuf_iterator<char>(in), {}};
}

inline std::vector<std::uint8_t> fixtureBytes(const std::string& name) {
    const std::string text = fixture(name);
    return {text.begin(), text.end()};
}

inline std::span<const std::uint8_t> asBytes(const std::string& text) {
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The first bytes of an MP4 file: a file-type box, then padding.
inline std::string mp4Head() {
    return std::string(
               "\0\0\0\x18"
               "ftypmp42",
               12) +
           std::string(500, '\0');
}

// A port that refuses connections: a server's, once it has stopped.
inline int closedPort() {
    testsupport::LoopbackServer server;
    server.stop();
    return server.port();
}

// Bounded by a count of rounds, never by a clock: a hung transfer fails the test instead of hanging it.
constexpr int maxRounds = 5000;

inline bool pumpUntil(net::HttpClient& client, const std::function<bool()>& finished) {
    for (int i = 0; i < maxRounds && !finished(); ++i) {
        client.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return finished();
}

// An engine with a real HTTP client, ticked at a fixed frame time, on a loopback server. Components
// added with add() awake at once; build() makes a scene whose components awake after it is built.
class MediaTest : public ::testing::Test {
  protected:
    static constexpr double frameTime = 1.0 / 30.0;

    MediaTest() {
        auto services = std::make_unique<services::Services>();
        services->setHttp(std::make_unique<net::CurlHttpClient>(net::HttpSettings{}));
        http_ = &services->http();
        services::install(engine_, std::move(services));
        engine_.log().addSink(log_);
        build([](engine::Scene&) {});
    }

    void build(engine::SceneBuilder builder) {
        engine_.registerScene("Media", std::move(builder));
        engine_.loadSceneNow("Media");
    }

    template <class T, class... Args>
    T& add(const std::string& name, Args&&... args) {
        return engine_.activeScene()->addObject(name).template addComponent<T>(std::forward<Args>(args)...);
    }

    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_.tick(frameTime);
    }

    bool tickUntil(const std::function<bool()>& finished) {
        for (int i = 0; i < maxRounds && !finished(); ++i) {
            engine_.tick(frameTime);
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return finished();
    }

    // Frames until no request is in flight, then one more so that components see the outcome.
    bool tickUntilIdle() {
        const bool idle = tickUntil([this] { return http_->pending() == 0; });
        tick();
        return idle;
    }

    std::string url(const std::string& path) const { return server_.base() + path; }

    testsupport::LoopbackServer server_;
    engine::Engine engine_;
    std::shared_ptr<engine::MemorySink> log_ = std::make_shared<engine::MemorySink>();
    net::HttpClient* http_ = nullptr;
};

}  // namespace media::testing
