// Loading a model through the whole loader (worker read, textures, scene build spread over frames, the
// callbacks) while an engine ticks, against assimp's own ReadFile of the same file with the same
// post-processing. Also the longest frame while the loader works: the main thread's share of a load.

#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <iostream>

#include "platform/engine/engine.h"
#include "platform/models/model_loader.h"
#include "platform/models/model_reader.h"
#include "ratio.h"

namespace {

// The largest file of Debian's assimp-testmodels that ReadFile reads (4 MB); the larger candidates were
// checked by hand, and this is the largest file of the package.
constexpr const char* kModel = "/usr/share/assimp/models/IFC/AC14-FZK-Haus.ifc";
constexpr double kFrameTime = 1.0 / 30.0;
constexpr double kFrameLimitMs = 2.0;

using Clock = std::chrono::steady_clock;

double longestFrameMs = 0;  // over every run of the loader case

// An engine with the loader among its pumps and a scene with a component that owns the loads.
struct LoadingEngine {
    models::ModelLoader loader;
    engine::Engine engine;
    engine::Component* owner = nullptr;

    LoadingEngine() {
        engine.addPump([this] { loader.pump(); });
        engine.registerScene("Bench", [](engine::Scene&) {});
        engine.loadSceneNow("Bench");
        owner = &engine.activeScene()->addObject("Owner").addComponent<engine::Component>();
    }
};

void BM_LoaderLoad(benchmark::State& state) {
    LoadingEngine loading;
    double longest = 0;
    for (auto _ : state) {
        engine::Object* root = nullptr;
        bool failed = false;
        models::LoadCallbacks callbacks;
        callbacks.onMaterialsReady = [&root](const models::LoadContext& context) {
            root = context.rootObject;
        };
        callbacks.onError = [&failed](const models::LoadError&) { failed = true; };
        const models::ModelLoad load =
            loading.loader.loadFromFile(*loading.owner, kModel, std::move(callbacks), nullptr, {});
        while (!load.done()) {
            const auto start = Clock::now();
            loading.engine.tick(kFrameTime);
            longest =
                std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
        }
        if (failed || !root) {
            state.SkipWithError("the model did not load");
            return;
        }
        state.PauseTiming();
        root->destroy();
        loading.engine.tick(kFrameTime);
        state.ResumeTiming();
    }
    longestFrameMs = std::max(longestFrameMs, longest);
    state.counters["longest_frame_ms"] = longest;
}

void BM_AssimpReadFile(benchmark::State& state) {
    for (auto _ : state) {
        Assimp::Importer importer;
        const aiScene* scene = importer.ReadFile(kModel, models::kPostProcessing);
        if (!scene) {
            state.SkipWithError(importer.GetErrorString());
            return;
        }
        benchmark::DoNotOptimize(scene->mNumMeshes);
    }
}

void timing(benchmark::internal::Benchmark* bench) {
    bench->Unit(benchmark::kMillisecond);
    benchratio::repeated(bench);
}

}  // namespace

BENCHMARK(BM_LoaderLoad)->Apply(timing);
BENCHMARK(BM_AssimpReadFile)->Apply(timing);

int main(int argc, char** argv) {
    const int result = benchratio::runWithRatio(argc, argv,
                                                {.name = "model_load",
                                                 .caseBenchmark = "BM_LoaderLoad",
                                                 .baselineBenchmark = "BM_AssimpReadFile",
                                                 .limit = 1.5,
                                                 .compare = benchratio::Compare::TimeRatio});
    std::cout << "longest frame while loading: " << std::fixed << std::setprecision(3) << longestFrameMs
              << " ms (limit " << kFrameLimitMs << ")"
              << (longestFrameMs > kFrameLimitMs ? " ABOVE LIMIT" : "") << '\n';
    return result;
}
