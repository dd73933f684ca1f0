#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/models/model_data.h"
#include "platform/models/model_loader.h"
#include "support/temp_folder.h"

namespace models::testing {

namespace fs = std::filesystem;

inline const fs::path kModels = "/usr/share/assimp/models";

inline std::vector<std::uint8_t> readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    EXPECT_TRUE(in) << "missing test file " << path;
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void writeText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

using testsupport::TempFolder;

// What a load's callbacks did, in order, with the frame each came in.
struct Journal {
    std::vector<std::string> events;  // "progress", "load", "materials", "error"
    std::vector<float> progress;
    std::vector<std::uint64_t> progressFrames;
    std::uint64_t loadFrame = 0;
    std::uint64_t materialsFrame = 0;
    LoadError error;
    engine::Object* loadedRoot = nullptr;
    engine::Object* readyRoot = nullptr;
};

// An engine ticked at a fixed frame time with the loader among its pumps, a scene with an owner
// component, and the log kept in memory.
class ModelLoaderTest : public ::testing::Test {
  protected:
    static constexpr double kFrameTime = 1.0 / 30.0;
    // A reader process runs in real time, slowly on a loaded machine or under a sanitizer: a load that
    // takes this long is stuck.
    static constexpr std::chrono::seconds kPatience{60};

    ModelLoaderTest() {
        engine_.log().addSink(log_);
        engine_.addPump([this] { loader_.pump(); });
        engine_.registerScene("Models", [](engine::Scene&) {});
        engine_.loadSceneNow("Models");
        owner_ = &engine_.activeScene()->addObject("Owner").addComponent<engine::Component>();
    }

    engine::Scene& scene() { return *engine_.activeScene(); }
    std::uint64_t frame() const { return engine_.time().frameCount; }

    LoadCallbacks record(Journal& journal) {
        return {
            [this, &journal](const LoadContext& context) {
                journal.events.push_back("load");
                journal.loadFrame = frame();
                journal.loadedRoot = context.rootObject;
            },
            [this, &journal](const LoadContext& context) {
                journal.events.push_back("materials");
                journal.materialsFrame = frame();
                journal.readyRoot = context.rootObject;
            },
            [this, &journal](const LoadContext&, float progress) {
                if (journal.events.empty() || journal.events.back() != "progress")
                    journal.events.push_back("progress");
                journal.progress.push_back(progress);
                journal.progressFrames.push_back(frame());
            },
            [&journal](const LoadError& error) {
                journal.events.push_back("error");
                journal.error = error;
            },
        };
    }

    void tick(int frames = 1) {
        for (int i = 0; i < frames; ++i) engine_.tick(kFrameTime);
    }

    // Frames until `finished` holds, bounded by a generous time so that a stuck load fails the test.
    bool tickUntil(const std::function<bool()>& finished) {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (!finished() && std::chrono::steady_clock::now() < deadline) {
            tick();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return finished();
    }

    // Frames until the load is done and a few more, in which nothing more may arrive.
    void finish(const ModelLoad& load) {
        ASSERT_TRUE(tickUntil([&load] { return load.done(); }));
        tick(3);
    }

    // Frames until the loader holds no load at all, its readers included.
    void drain() {
        ASSERT_TRUE(tickUntil([this] { return loader_.pending() == 0; }));
        tick(3);
    }

    // The scene's top objects besides the owner's.
    std::size_t modelsInScene() { return scene().root().childCount() - 1; }

    ModelLoader loader_;  // first, so it goes after the engine that pumps it
    engine::Engine engine_;
    std::shared_ptr<engine::MemorySink> log_ = std::make_shared<engine::MemorySink>();
    engine::Component* owner_ = nullptr;
    TempFolder folder_;
};

}  // namespace models::testing
