// The frames while a 4096 x 4096 PNG and a 4096 x 4096 progressive JPEG are decoded: the decoder works
// on its own thread and hands the textures over in a later frame, so the longest frame (the main
// thread's share: starting the decodes, taking the textures) stays under 2 ms. Against the same two
// pictures decoded in one frame with decodeImage, as they were before: getting both textures must cost
// no more in all.

#include <time.h>
#include <algorithm>

#include <chrono>
#include <cstdint>
#include <iomanip>
#include <iostream>
#include <random>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/media/decode.h"
#include "platform/media/image_decoder.h"
#include "platform/media/progressive_jpeg.h"
#include "ratio.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSide = 4096;
constexpr double kFrameTime = 1.0 / 30;
constexpr double kFrameLimitMs = 2.0;

// Over every run of the decoding case: the longest frame by the clock, and by the main thread's own CPU
// time, which leaves out the time another process on a busy machine took the core.
double longestFrameMs = 0;
double longestFrameCpuMs = 0;

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct FrameLength {
    double wallMs = 0;
    double cpuMs = 0;

    void keepLonger(const FrameLength& other) {
        wallMs = std::max(wallMs, other.wallMs);
        cpuMs = std::max(cpuMs, other.cpuMs);
    }
};

// Gradients with a little noise, so that the PNG compresses only moderately, as a photo's would.
std::vector<std::uint8_t> pngPicture() {
    engine::Texture picture{"picture", kSide, kSide, engine::PixelFormat::RGB8, {}};
    picture.pixels.resize(static_cast<std::size_t>(kSide) * kSide * 3);
    std::minstd_rand noise(42);
    std::uniform_int_distribution<int> jitter(-2, 2);
    std::size_t at = 0;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x)
            for (const int value : {x * 255 / kSide, y * 255 / kSide, (x + y) * 255 / (2 * kSide)})
                picture.pixels[at++] = static_cast<std::uint8_t>(std::clamp(value + jitter(noise), 0, 255));
    return media::encodePng(picture);
}

struct Pictures {
    std::vector<std::uint8_t> png = pngPicture();
    std::vector<std::uint8_t> jpeg = [] {
        const std::string file = media::testing::progressiveJpeg(kSide, kSide, 10);
        return std::vector<std::uint8_t>(file.begin(), file.end());
    }();
};

const Pictures& pictures() {
    static const Pictures shared;
    return shared;
}

bool fullSize(const engine::TexturePtr& texture) {
    return texture && texture->width == kSide && texture->height == kSide;
}

// An engine with the decoder among its pumps, as the services have it.
struct DecodingEngine {
    media::ImageDecoder decoder;
    engine::Engine engine;

    DecodingEngine() {
        engine.addPump([this] { decoder.pump(); });
        engine.registerScene("Bench", [](engine::Scene&) {});
        engine.loadSceneNow("Bench");
    }

    // One frame, with `work` done in it as a component's update would; its length in milliseconds.
    template <class Work>
    FrameLength frame(Work&& work) {
        const auto start = Clock::now();
        const double cpuStart = threadCpuMs();
        engine.tick(kFrameTime);
        work();
        return {std::chrono::duration<double, std::milli>(Clock::now() - start).count(),
                threadCpuMs() - cpuStart};
    }
};

void BM_FramesWhileDecoding(benchmark::State& state) {
    const Pictures& files = pictures();
    DecodingEngine decoding;
    FrameLength longest;
    for (auto _ : state) {
        media::ImageDecode png;
        media::ImageDecode jpeg;
        // The bytes are read in place, as a finished download's body is; they outlive every decode.
        longest.keepLonger(decoding.frame([&] {
            png = decoding.decoder.decode(files.png, nullptr);
            jpeg = decoding.decoder.decode(files.jpeg, nullptr);
        }));
        while (!png.done() || !jpeg.done()) {
            longest.keepLonger(decoding.frame([&] {
                benchmark::DoNotOptimize(png.texture());
                benchmark::DoNotOptimize(jpeg.texture());
            }));
        }
        if (!fullSize(png.texture()) || !fullSize(jpeg.texture())) {
            state.SkipWithError("a picture did not decode to its size");
            return;
        }
    }
    longestFrameMs = std::max(longestFrameMs, longest.wallMs);
    longestFrameCpuMs = std::max(longestFrameCpuMs, longest.cpuMs);
    state.counters["longest_frame_ms"] = longest.wallMs;
    state.counters["longest_frame_cpu_ms"] = longest.cpuMs;
    state.counters["png_MiB"] = static_cast<double>(files.png.size()) / (1024.0 * 1024.0);
    state.counters["jpeg_MiB"] = static_cast<double>(files.jpeg.size()) / (1024.0 * 1024.0);
}

// The same two pictures decoded in one frame on the main thread.
void BM_DecodeInTheFrame(benchmark::State& state) {
    const Pictures& files = pictures();
    DecodingEngine decoding;
    FrameLength longest;
    for (auto _ : state) {
        bool decoded = false;
        longest.keepLonger(decoding.frame([&] {
            auto png = media::decodeImage(files.png);
            auto jpeg = media::decodeImage(files.jpeg);
            decoded = png.ok() && jpeg.ok() && png.value().width == kSide && jpeg.value().width == kSide;
            benchmark::DoNotOptimize(png);
            benchmark::DoNotOptimize(jpeg);
        }));
        if (!decoded) {
            state.SkipWithError("a picture did not decode to its size");
            return;
        }
    }
    state.counters["longest_frame_ms"] = longest.wallMs;
}

void timing(benchmark::internal::Benchmark* bench) {
    bench->Unit(benchmark::kMillisecond);
    benchratio::repeated(bench);
}

}  // namespace

BENCHMARK(BM_FramesWhileDecoding)->Apply(timing);
BENCHMARK(BM_DecodeInTheFrame)->Apply(timing);

int main(int argc, char** argv) {
    pictures();
    const int result = benchratio::runWithRatio(argc, argv,
                                                {.name = "picture_frames",
                                                 .caseBenchmark = "BM_FramesWhileDecoding",
                                                 .baselineBenchmark = "BM_DecodeInTheFrame",
                                                 .limit = 1.1,
                                                 .compare = benchratio::Compare::TimeRatio});
    std::cout << std::fixed << std::setprecision(3) << "longest frame while decoding: " << longestFrameMs
              << " ms (limit " << kFrameLimitMs << ")"
              << (longestFrameMs > kFrameLimitMs ? " ABOVE LIMIT" : "")
              << "; by the main thread's CPU time: " << longestFrameCpuMs << " ms"
              << (longestFrameCpuMs > kFrameLimitMs ? " ABOVE LIMIT" : "") << '\n';
    return result;
}
