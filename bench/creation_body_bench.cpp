// The POI creation body with five AR images of 1080 x 2340 pixels, built as the create button builds it
// (a readable copy of each picture without alpha, PNG, Base64, appended to the pictures' joined text, the
// fields), against PNG-encoding and Base64-encoding the same five pictures alone. Each case also reports
// its peak heap.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "authoring/create_poi.h"
#include "heap_peak.h"
#include "platform/media/decode.h"
#include "platform/text/base64.h"
#include "ratio.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 2340;
constexpr int kImages = 5;

// A camera-like picture: smooth gradients with some noise, so PNG has real work to do.
engine::Texture picture(int seed) {
    engine::Texture texture{"capture", kWidth, kHeight, engine::PixelFormat::RGBA8, {}};
    texture.pixels.resize(static_cast<std::size_t>(kWidth) * kHeight * 4);
    std::uint32_t noise = 2463534242u + static_cast<std::uint32_t>(seed);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            std::uint8_t* pixel = &texture.pixels[(static_cast<std::size_t>(y) * kWidth + x) * 4];
            pixel[0] = static_cast<std::uint8_t>((x + seed * 40) / 5 + (noise & 7));
            pixel[1] = static_cast<std::uint8_t>(y / 10 + (noise >> 8 & 7));
            pixel[2] = static_cast<std::uint8_t>((x + y) / 14);
            pixel[3] = 255;
        }
    return texture;
}

const std::vector<engine::Texture>& pictures() {
    static const std::vector<engine::Texture> made = [] {
        std::vector<engine::Texture> all;
        for (int i = 0; i < kImages; ++i) all.push_back(picture(i));
        return all;
    }();
    return made;
}

void BM_CreationBody(benchmark::State& state) {
    const auto& images = pictures();
    const std::int64_t start = heappeak::begin();
    for (auto _ : state) {
        authoring::Poi poi;
        poi.nombre = "Palau de la Música";
        poi.email = "demo@brivanta.test";
        for (std::size_t i = 0; i < images.size(); ++i)
            authoring::appendArImage(poi.imagenesAR, images[i], images.size() - 1 - i);
        poi.contenidos = {{"Historia", "https://media.brivanta.test/palau.mp3", "audio", {"audioguía"}}};
        const shell::api::Command command =
            shell::api::createPoi(authoring::creationFields(std::move(poi), {true, "", ""}));
        benchmark::DoNotOptimize(command.form.fields().data());
    }
    heappeak::report(state, start);
}

void BM_PngAndBase64(benchmark::State& state) {
    const auto& images = pictures();
    std::vector<engine::Texture> rgb;
    for (const engine::Texture& image : images) rgb.push_back(engine::withoutAlpha(image));
    const std::int64_t start = heappeak::begin();
    for (auto _ : state) {
        std::vector<std::string> encoded;
        for (const engine::Texture& image : rgb)
            encoded.push_back(text::encodeBase64(media::encodePng(image)));
        benchmark::DoNotOptimize(encoded.data());
    }
    heappeak::report(state, start);
}

void timing(benchmark::internal::Benchmark* bench) {
    bench->Unit(benchmark::kMillisecond);
    benchratio::repeated(bench);
}

}  // namespace

BENCHMARK(BM_CreationBody)->Apply(timing);
BENCHMARK(BM_PngAndBase64)->Apply(timing);

int main(int argc, char** argv) {
    return benchratio::runWithRatio(argc, argv,
                                    {.name = "creation_body",
                                     .caseBenchmark = "BM_CreationBody",
                                     .baselineBenchmark = "BM_PngAndBase64",
                                     .limit = 1.3,
                                     .compare = benchratio::Compare::TimeRatio});
}
