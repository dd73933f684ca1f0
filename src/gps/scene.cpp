#include "gps/scene.h"

#include "gps/contenido_gps.h"
#include "platform/map/map_view.h"
#include "platform/ui/builders.h"
#include "player/scene.h"
#include "shell/scene.h"

namespace gps {
namespace {

using engine::Object;

// Barcelona's Eixample, where the demo's places are.
constexpr map::GeoPoint kStartCentre{2.1686, 41.3874};
constexpr double kStartZoom = 15;

void buildMap(engine::Scene& scene, ContenidoGPS& host) {
    Object& mapObject = scene.addObject("Map");
    host.mapView = &mapObject.addComponent<map::MapView>();
    host.mapView->tileTemplate = host.googleMapsSinPoi;
    host.mapView->setCenter(kStartCentre, kStartZoom);
    mapObject.addComponent<map::LocationService>();
    host.playerMarkerImage = packagedTexture("playerMarker");
}

void buildControls(Object& canvas, ContenidoGPS& host) {
    host.googleMapsPoiToggle = &ui::addToggle(canvas, "googleMapsPoiToggle", "Lugares del mapa", false);
    host.radioActivacionSlider = &ui::addSlider(canvas, "radioActivacionSlider", 0, 100, 1);
    host.radioActivacionSlider->wholeNumbers = true;
    host.radioTextSelected = &ui::addText(canvas, "radioTextSelected", "Radio activacion 1 m");
    host.activacionAR =
        &ui::addDropdown(canvas, "activacionAR", {"Puntos de la ruta", "Ninguno", "Todos los puntos"});
    host.activacionAR->setValueWithoutNotify(1);
    host.DropdownRutas = &ui::addDropdown(canvas, "DropdownRutas");
    ui::addButton(canvas, "ButtonEliminarPuntos", "Quitar puntos").onClick.bind([&host] {
        host.eliminaPuntosARGPS();
    });
    host.GPSContentPanel = &canvas.addChild("GPSContentPanel");
    ui::addText(*host.GPSContentPanel, "Text", "Acércate a un punto o elige una ruta");
    shell::addNavigationButton(canvas, "ButtonBack", "Volver", shell::kMenuScene);
}

}  // namespace

void buildGpsScene(engine::Scene& scene) {
    Object& canvas = scene.addObject("Canvas");
    auto& host = scene.addObject("ContenidoGPS").addComponent<ContenidoGPS>();
    buildMap(scene, host);
    buildControls(canvas, host);
    host.parentGPSObjects = &scene.addObject("parentGPSObjects");
    host.prefabStar = &scene.addObject("prefabStar");
    host.prefabStar->setActive(false);
    player::buildPlayerUi(scene, canvas, host);
}

}  // namespace gps
