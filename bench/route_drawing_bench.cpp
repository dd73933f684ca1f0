// Drawing a route of 200 points on a GPS screen whose contents gave 5,000 POIs a hotspot each, against
// what a drawing cannot do without: creating its 400 markers (a red and a numbered one per point) and
// switching on each point's hotspot, found among the 5,000 through a hash index of trimmed names made
// with the hotspots. Both remove the markers of the run before.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gps/contenido_gps.h"
#include "gps/scene.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/services/services.h"
#include "platform/text/strings.h"
#include "ratio.h"

namespace {

constexpr int kPois = 5'000;
constexpr int kRoutePoints = 200;

std::string poiName(int i) {
    return "Punto de interés " + std::to_string(i);
}

// A GPS screen with its hotspots and a chosen route, on a machine without network.
struct GpsScreen {
    GpsScreen() {
        services::install(engine, std::make_unique<services::Services>());
        engine.registerScene("GPS", gps::buildGpsScene);
        engine.loadSceneNow("GPS");
        engine.tick(1.0 / 30.0);
        host = engine.activeScene()->findComponent<gps::ContenidoGPS>();
        for (int i = 0; i < kPois; ++i)
            host->crearHotspot(poiName(i), "41." + std::to_string(300000 + i),
                               "2." + std::to_string(100000 + i));
        host->rutas.rutas = {{1, "Ruta", false, "WALKING", ""}};
        host->DropdownRutas->addOptions({"Seleccionar ruta", "Ruta"});
        host->DropdownRutas->setValueWithoutNotify(1);
        for (int i = 0; i < kRoutePoints; ++i) {
            const float at = static_cast<float>(i) * 0.0001f;
            // Spread over the POIs, so each lookup walks a different share of the hotspots.
            host->puntosRutaSeleccionados.push_back({i, static_cast<float>(i + 1), 2.17f + at, 41.39f + at,
                                                     poiName(i * (kPois / kRoutePoints)), true});
        }
        host->crearWaypoints(host->puntosRutaSeleccionados);
    }

    engine::Engine engine;
    gps::ContenidoGPS* host = nullptr;
};

GpsScreen& screen() {
    static GpsScreen made;
    return made;
}

// The last put on the map first, so that the map moves no marker to close the gap.
void removeAll(map::MapView& map, std::vector<map::Marker*>& markers) {
    for (auto marker = markers.rbegin(); marker != markers.rend(); ++marker) map.removeMarker(**marker);
    markers.clear();
}

void BM_DrawRoute(benchmark::State& state) {
    gps::ContenidoGPS& host = *screen().host;
    for (auto _ : state) {
        host.dibujarRutaGoogle();
        benchmark::DoNotOptimize(host.placesMarker.data());
    }
    // Each benchmark leaves the map as it found it, so neither walks past the other's markers.
    removeAll(*host.mapView, host.rutaMarker);
    removeAll(*host.mapView, host.placesMarker);
}

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};
using HotspotIndex = std::unordered_map<std::string, engine::Object*, NameHash, std::equal_to<>>;

// The first hotspot of each trimmed name, as the hotspots were made.
HotspotIndex indexOf(const engine::Object& parent) {
    HotspotIndex index;
    index.reserve(parent.children().size());
    for (const auto& child : parent.children())
        index.try_emplace(std::string(text::trimmedView(child->name())), child.get());
    return index;
}

void BM_MarkersAndLookups(benchmark::State& state) {
    gps::ContenidoGPS& host = *screen().host;
    map::MapView& map = *host.mapView;
    const HotspotIndex index = indexOf(*host.parentGPSObjects);
    std::vector<map::Marker*> markers;
    for (auto _ : state) {
        removeAll(map, markers);
        for (const gps::RutaSeleccionada& point : host.puntosRutaSeleccionados) {
            if (const auto found = index.find(text::trimmedView(point.nombrePunto)); found != index.end())
                found->second->setActive(true);
            markers.push_back(&map.addMarker({point.lat, point.lng}, host.redPoi, point.nombrePunto));
            markers.push_back(&map.addMarker({point.lat, point.lng}, host.redPoi, point.nombrePunto));
        }
        benchmark::DoNotOptimize(markers.data());
    }
    removeAll(map, markers);
}

void timing(benchmark::internal::Benchmark* bench) {
    bench->Unit(benchmark::kMillisecond);
    benchratio::repeated(bench);
}

}  // namespace

BENCHMARK(BM_DrawRoute)->Apply(timing);
BENCHMARK(BM_MarkersAndLookups)->Apply(timing);

int main(int argc, char** argv) {
    return benchratio::runWithRatio(argc, argv,
                                    {.name = "route_drawing",
                                     .caseBenchmark = "BM_DrawRoute",
                                     .baselineBenchmark = "BM_MarkersAndLookups",
                                     .limit = 2.0,
                                     .compare = benchratio::Compare::TimeRatio});
}
