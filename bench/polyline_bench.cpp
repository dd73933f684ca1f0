// Decoding the encoded overview path of a long route (100,000 points) against a bare scalar loop over the
// same characters: what the decoder's chunk assembly, checks and point building add on top of reading each
// character once.

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/directions/directions_client.h"
#include "ratio.h"

namespace {

constexpr std::size_t kPoints = 100'000;

void encodeValue(std::int64_t value, std::string& out) {
    auto bits = static_cast<std::uint32_t>(value < 0 ? ~(value * 2) : value * 2);
    while (bits >= 0x20) {
        out += static_cast<char>(((bits & 0x1f) | 0x20) + 63);
        bits >>= 5;
    }
    out += static_cast<char>(bits + 63);
}

// A walk from a city centre in steps of up to about 200 m, the deltas drawn from a fixed generator, so that
// values take one to three chunks as a real street route's do.
std::string encodedWalk(std::size_t points) {
    std::uint32_t state = 12345;
    const auto nextStep = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<std::int64_t>(state >> 16) % 401 - 200;
    };
    std::string encoded;
    std::int64_t lat = 4041680;
    std::int64_t lng = -370380;
    encodeValue(lat, encoded);
    encodeValue(lng, encoded);
    for (std::size_t i = 1; i < points; ++i) {
        const std::int64_t latStep = nextStep();
        const std::int64_t lngStep = nextStep();
        encodeValue(latStep, encoded);
        encodeValue(lngStep, encoded);
        lat += latStep;
        lng += lngStep;
    }
    return encoded;
}

const std::string& sharedWalk() {
    static const std::string walk = encodedWalk(kPoints);
    return walk;
}

void BM_DecodePolyline(benchmark::State& state) {
    const std::string& encoded = sharedWalk();
    const auto check = directions::decodePolyline(encoded);
    if (!check || check.value().size() != kPoints) {
        state.SkipWithError("the walk did not decode to every point");
        return;
    }
    for (auto _ : state) {
        auto path = directions::decodePolyline(encoded);
        benchmark::DoNotOptimize(path);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(encoded.size()));
}

// Each character's chunk value added up, one character at a time: the sum is kept opaque to the
// optimiser so that the loop stays a plain pass over the text instead of a vectorised reduction.
void BM_SumCharacters(benchmark::State& state) {
    const std::string& encoded = sharedWalk();
    for (auto _ : state) {
        std::int64_t sum = 0;
        for (const char c : encoded) {
            sum += c - 63;
            benchmark::DoNotOptimize(sum);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(encoded.size()));
}

BENCHMARK(BM_DecodePolyline)->Apply(benchratio::repeated)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SumCharacters)->Apply(benchratio::repeated)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    return benchratio::runWithRatio(
        argc, argv,
        {"decode a 100,000-point polyline / sum its characters", "BM_DecodePolyline", "BM_SumCharacters", 3.0,
         benchratio::Compare::TimeRatio});
}
