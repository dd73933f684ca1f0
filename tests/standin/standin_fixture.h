#pragma once

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "standin_server.h"

namespace standin::testing {

inline std::filesystem::path demoDir() {
    return std::filesystem::path(BRIVANTA_SOURCE_DIR) / "data" / "demo";
}

inline std::string readFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline nlohmann::json demoJson(const std::string& name) {
    return nlohmann::json::parse(readFile(demoDir() / name));
}

// A reply text of the server in one language, as data/demo/replies.json holds it.
inline std::string reply(const std::string& lang, const std::string& key) {
    static const nlohmann::json replies = demoJson("replies.json");
    return replies.at(lang).at(key).get<std::string>();
}

// A stand-in server on the demo data, started, that keeps the lines of its request log.
class LoggingStandin {
  public:
    LoggingStandin()
        : server_(
              StandinOptions{.dataDir = demoDir().string(), .requestLog = [this](const std::string& line) {
                                 {
                                     const std::lock_guard lock(mutex_);
                                     lines_.push_back(line);
                                 }
                                 logged_.notify_all();
                             }}) {
        server_.start();
    }
    int port() const { return server_.port(); }
    // Waits until `count` lines have been logged; false after 10 s. The server writes a request's line
    // once its reply has gone out, so a client holding the reply may send its next request before the
    // line is written, and that request's line may come first.
    bool waitForLines(std::size_t count) {
        std::unique_lock lock(mutex_);
        return logged_.wait_for(lock, std::chrono::seconds(10),
                                [this, count] { return lines_.size() >= count; });
    }
    // The lines logged, once the server has stopped.
    std::vector<std::string> stopAndTakeLines() {
        server_.stop();
        const std::lock_guard lock(mutex_);
        return lines_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable logged_;
    std::vector<std::string> lines_;
    StandinServer server_;
};

// A stand-in server on an ephemeral loopback port over the real demo data, and a client of it.
class StandinTest : public ::testing::Test {
  protected:
    void SetUp() override {
        server_.start();
        client_ = std::make_unique<httplib::Client>("127.0.0.1", server_.port());
    }

    std::string base() const { return "http://127.0.0.1:" + std::to_string(server_.port()); }

    httplib::Result postRaw(const std::string& path, const httplib::Params& form) {
        return client_->Post(path, form);
    }

    // The body of a post that must succeed.
    std::string post(const std::string& path, const httplib::Params& form) {
        auto result = postRaw(path, form);
        if (!result) {
            ADD_FAILURE() << "no reply from " << path;
            return {};
        }
        EXPECT_EQ(result->status, 200) << path << ": " << result->body;
        return result->body;
    }

    nlohmann::json postJson(const std::string& path, const httplib::Params& form) {
        return nlohmann::json::parse(post(path, form));
    }

    httplib::Result get(const std::string& path) { return client_->Get(path); }

    StandinServer server_{StandinOptions{.dataDir = demoDir().string()}};
    std::unique_ptr<httplib::Client> client_;
};

}  // namespace standin::testing
