// Decoding a 4096 x 4096 RGB PNG into a texture with media::decodeImage, against stb_image decoding the
// same bytes directly and freeing its pixels: what the header check and the copy into the texture add.

#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "platform/media/decode.h"
#include "ratio.h"

namespace {

// A synthetic picture is built and encoded to PNG once, in memory, and both benchmarks decode
// those same bytes. Each first decodes once untimed and stops with an error if that fails, so the
// timed loops can leave out their own checks. Freeing the decoded pixels falls inside each
// iteration on both sides.
constexpr int kSide = 4096;
constexpr int kChannels = 3;

// Gradients across and down the picture with a little noise on top, so that the file compresses, but
// only moderately.
std::vector<std::uint8_t> patternPixels() {
    // 4096 x 4096 x 3 bytes is 48 MiB; the cast makes the whole product a size_t rather than an
    // int.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(kSide) * kSide * kChannels);
    std::minstd_rand noise(42);
    std::uniform_int_distribution<int> jitter(-2, 2);
    std::size_t at = 0;
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            // At x = 2048, y = 0 the integer divisions give 127, 0 and 63.
            const int base[kChannels] = {x * 255 / kSide, y * 255 / kSide, (x + y) * 255 / (2 * kSide)};
            for (const int value : base)
                pixels[at++] = static_cast<std::uint8_t>(std::clamp(value + jitter(noise), 0, 255));
        }
    }
    return pixels;
}

std::vector<std::uint8_t> encodedPattern() {
    const std::vector<std::uint8_t> pixels = patternPixels();
    std::vector<std::uint8_t> png;
    // stb takes a plain function pointer, so the lambda captures nothing and reaches the output
    // vector through the context pointer. Inserting at the end keeps earlier bytes, however many
    // pieces arrive.
    const auto append = [](void* context, void* data, int size) {
        auto& out = *static_cast<std::vector<std::uint8_t>*>(context);
        const auto* begin = static_cast<const std::uint8_t*>(data);
        out.insert(out.end(), begin, begin + size);
    };
    // The last argument is the row stride in bytes, 4096 x 3 = 12,288. On failure the result is an
    // empty vector, not a partial file.
    if (!stbi_write_png_to_func(append, &png, kSide, kSide, kChannels, pixels.data(), kSide * kChannels))
        png.clear();
    return png;
}

struct StbiFree {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};
using StbiPixels = std::unique_ptr<stbi_uc, StbiFree>;

// The final 0 asks stb for the file's own channel count, so RGB stays at three bytes a pixel
// without conversion. A failed decode gives a null pointer, which the caller must test.
StbiPixels stbiLoad(const std::vector<std::uint8_t>& png) {
    int width = 0;
    int height = 0;
    int components = 0;
    return StbiPixels(
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &width, &height, &components, 0));
}

const std::vector<std::uint8_t>& sharedPng() {
    // Built on the first call and kept until the program ends, so repeated runs don't encode again
    // and views of it stay valid.
    static const std::vector<std::uint8_t> png = encodedPattern();
    return png;
}

void BM_DecodeImage(benchmark::State& state) {
    const std::span<const std::uint8_t> png = sharedPng();
    {
        // The inner block releases this first texture before timing begins.
        const auto check = media::decodeImage(png);
        if (!check.ok() || check.value().width != kSide || check.value().height != kSide ||
            check.value().format != engine::PixelFormat::RGB8) {
            state.SkipWithError("the picture did not decode to its size");
            return;
        }
    }
    for (auto _ : state) {
        auto decoded = media::decodeImage(png);
        benchmark::DoNotOptimize(decoded.value().pixels.data());
    }
    // Counts compressed input bytes, not decoded pixels, as the other benchmark does.
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(png.size()));
    state.counters["file_MiB"] = static_cast<double>(png.size()) / (1024.0 * 1024.0);
}

void BM_StbLoadFromMemory(benchmark::State& state) {
    const std::vector<std::uint8_t>& png = sharedPng();
    if (!stbiLoad(png)) {
        state.SkipWithError("the picture did not decode");
        return;
    }
    for (auto _ : state) {
        const StbiPixels pixels = stbiLoad(png);
        benchmark::DoNotOptimize(pixels.get());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(png.size()));
}

void timing(benchmark::internal::Benchmark* bench) {
    bench->Unit(benchmark::kMillisecond);
    benchratio::repeated(bench);
}

}  // namespace

BENCHMARK(BM_DecodeImage)->Apply(timing);
BENCHMARK(BM_StbLoadFromMemory)->Apply(timing);

int main(int argc, char** argv) {
    return benchratio::runWithRatio(argc, argv,
                                    {.name = "png_decode",
                                     .caseBenchmark = "BM_DecodeImage",
                                     .baselineBenchmark = "BM_StbLoadFromMemory",
                                     .limit = 1.2,
                                     .compare = benchratio::Compare::TimeRatio});
}
