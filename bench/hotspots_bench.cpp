// One location fix checked against 10,000 switched-on hotspots by the AR layer's provider, against a
// bare loop of the same GeographicLib geodesic distances: the provider's cost per hotspot on top of the
// distance itself.

#include <GeographicLib/Geodesic.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "platform/ar/hotspots.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/services/services.h"
#include "ratio.h"

namespace {

// Both benchmarks measure distances from one fixed user position to the same generated points. The
// first hands the position to the location provider of a scene filled with hotspots, the second
// calls the geodesic solver on a plain vector. Setup stays outside the timed loops, and main
// passes both names to the ratio check.
constexpr std::size_t kHotspots = 10'000;
constexpr double kLatitude = 41.4036;
constexpr double kLongitude = 2.1744;
constexpr double kMetresPerDegree = 111'000;

struct Place {
    double latitude, longitude;
};

// Spread over a disc of 2 km around the user, none nearer than 100 m: no hotspot fires.
std::vector<Place> places() {
    // The fixed seed gives every call the same sequence, so the two benchmarks get identical
    // points.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> radius(100, 2000);
    std::uniform_real_distribution<double> angle(0, 2 * std::numbers::pi);
    std::vector<Place> out;
    for (std::size_t i = 0; i < kHotspots; ++i) {
        // Radius and angle are drawn in separate statements because the order in which function
        // arguments are evaluated is not fixed.
        const double metres = radius(random);
        const double a = angle(random);
        // A degree of longitude shrinks with the cosine of the latitude, about 0.75 here: 2000 m
        // is some 0.018 degrees north but 0.024 degrees east.
        out.push_back({kLatitude + metres * std::cos(a) / kMetresPerDegree,
                       kLongitude + metres * std::sin(a) /
                                        (kMetresPerDegree * std::cos(kLatitude * std::numbers::pi / 180))});
    }
    return out;
}

void BM_ProviderUpdateHotspots(benchmark::State& state) {
    engine::Engine engine;
    services::install(engine, std::make_unique<services::Services>());
    engine.registerScene("Hotspots", [](engine::Scene&) {});
    // The scene has to be loaded before activeScene() is dereferenced on the next line.
    engine.loadSceneNow("Hotspots");
    engine::Scene& scene = *engine.activeScene();
    std::int64_t fired = 0;
    std::size_t index = 0;
    for (const Place& place : places()) {
        const std::string name = "Hotspot " + std::to_string(index++);
        ar::createHotspot(
            scene, {place.latitude, place.longitude, 0, true, name},
            {.activationRadius = 10, .deactivationRadius = 15, .deactivateOnLeave = true, .reactivate = true},
            name)
            .component<ar::Hotspot>()
            ->onActivated.bind([&fired](ar::Hotspot&) { ++fired; });
    }
    ar::LocationProvider& provider = ar::LocationProvider::of(scene);
    const location::Fix fix{kLatitude, kLongitude, 0};
    for (auto _ : state) {
        provider.locate(fix);
        benchmark::ClobberMemory();
    }
    // Checked after the loop, so the check adds nothing to the timing; a firing hotspot would have
    // mixed callback work into it.
    if (fired != 0) state.SkipWithError("a hotspot fired");
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kHotspots));
}

void BM_BareGeodesicLoop(benchmark::State& state) {
    const std::vector<Place> spread = places();
    const GeographicLib::Geodesic& wgs84 = GeographicLib::Geodesic::WGS84();
    std::int64_t within = 0;
    for (auto _ : state) {
        for (const Place& place : spread) {
            double metres = 0;
            wgs84.Inverse(kLatitude, kLongitude, place.latitude, place.longitude, metres);
            // Uses the same 10 m as the hotspots' activation radius; the sum gives each distance a
            // use, so the compiler cannot drop the calls.
            within += metres <= 10;
        }
        benchmark::DoNotOptimize(within);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kHotspots));
}

}  // namespace

BENCHMARK(BM_ProviderUpdateHotspots)->Apply(benchratio::repeated);
BENCHMARK(BM_BareGeodesicLoop)->Apply(benchratio::repeated);

int main(int argc, char** argv) {
    // The two strings repeat the function names registered above, so renaming a function means
    // changing its string too.
    return benchratio::runWithRatio(argc, argv,
                                    {.name = "location fix over 10,000 hotspots",
                                     .caseBenchmark = "BM_ProviderUpdateHotspots",
                                     .baselineBenchmark = "BM_BareGeodesicLoop",
                                     .limit = 1.2,
                                     .compare = benchratio::Compare::TimeRatio});
}
