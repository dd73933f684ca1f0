// Loading a model through the whole loader (the reader process started, its read, textures and reply,
// the reply read from the pipe, the scene build spread over frames, the callbacks) while an engine
// ticks, against assimp's own ReadFile of the same file with the same post-processing in this process:
// spawning a reader must stay cheap against a real load. Also what the reader itself runs (the
// confined read, the conversion to plain data, the reply's encoding) in this process against the same
// ReadFile, and the longest frame while the loader works: the main thread's share of a load.

#include <assimp/scene.h>
#include <assimp/Importer.hpp>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <iomanip>
#include <iostream>

#include "platform/engine/engine.h"
#include "platform/models/model_loader.h"
#include "platform/models/model_reader.h"
#include "platform/models/reply_format.h"
#include "ratio.h"

namespace {

// The largest file of Debian's assimp-testmodels that ReadFile reads (4 MB); the larger candidates were
// checked by hand, and this is the largest file of the package.
constexpr const char* kModel = "/usr/share/assimp/models/IFC/AC14-FZK-Haus.ifc";
constexpr double kFrameTime = 1.0 / 30.0;
constexpr double kFrameLimitMs = 2.0;

using Clock = std::chrono::steady_clock;

double longestFrameMs = 0;     // over every run of the loader case
double longestFrameCpuMs = 0;  // the same frames in the main thread's CPU time, which a busy machine's
                               // preemption of the thread does not count

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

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
    double longestCpu = 0;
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
            const double cpuStart = threadCpuMs();
            loading.engine.tick(kFrameTime);
            longest =
                std::max(longest, std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            longestCpu = std::max(longestCpu, threadCpuMs() - cpuStart);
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
    longestFrameCpuMs = std::max(longestFrameCpuMs, longestCpu);
    state.counters["longest_frame_ms"] = longest;
    state.counters["longest_frame_cpu_ms"] = longestCpu;
}

void BM_ReaderRead(benchmark::State& state) {
    const models::ReadProgress progress = [](float) { return true; };
    for (auto _ : state) {
        const models::ReadOutcome outcome = models::readModelFile(kModel, {}, progress);
        if (std::holds_alternative<models::LoadError>(outcome)) {
            state.SkipWithError(std::get<models::LoadError>(outcome).innerException.c_str());
            return;
        }
        benchmark::DoNotOptimize(models::encodeReply(outcome).size());
    }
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
BENCHMARK(BM_ReaderRead)->Apply(timing);
BENCHMARK(BM_AssimpReadFile)->Apply(timing);

int main(int argc, char** argv) {
    const int result = benchratio::runWithRatios(argc, argv,
                                                 {{.name = "model_load",
                                                   .caseBenchmark = "BM_LoaderLoad",
                                                   .baselineBenchmark = "BM_AssimpReadFile",
                                                   .limit = 1.3,
                                                   .compare = benchratio::Compare::TimeRatio},
                                                  {.name = "model_reader_read",
                                                   .caseBenchmark = "BM_ReaderRead",
                                                   .baselineBenchmark = "BM_AssimpReadFile",
                                                   .limit = 1.1,
                                                   .compare = benchratio::Compare::TimeRatio}});
    std::cout << "longest frame while loading: " << std::fixed << std::setprecision(3) << longestFrameMs
              << " ms (limit " << kFrameLimitMs << ")"
              << (longestFrameMs > kFrameLimitMs ? " ABOVE LIMIT" : "") << "; in the main thread's CPU time "
              << longestFrameCpuMs << " ms\n";
    return result;
}
