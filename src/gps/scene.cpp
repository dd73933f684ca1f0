/*
 * Builds the GPS scene in code: objects and components are created and their pointers stored in
 * one ContenidoGPS, which the button callbacks then call. The builders run in a fixed order,
 * because later ones read pointers that earlier ones stored; buildMinimap, for one, takes its
 * label, buttons and bar image from buildRouteBar. Parts that wait for a choice or a loaded route,
 * such as the route bar and the path renderers, start switched off.
 */
#include "gps/scene.h"

#include "gps/contenido_gps.h"
#include "gps/minimap.h"
#include "platform/ar/route_guide.h"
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
    // The template without places matches the places toggle, which buildControls creates switched
    // off.
    host.mapView->tileTemplate = host.googleMapsSinPoi;
    host.mapView->setCenter(kStartCentre, kStartZoom);
    mapObject.addComponent<map::LocationService>();
    host.playerMarkerImage = packagedTexture("playerMarker");
}

void buildControls(Object& canvas, ContenidoGPS& host) {
    host.googleMapsPoiToggle = &ui::addToggle(canvas, "googleMapsPoiToggle", "Lugares del mapa", false);
    host.radioActivacionSlider = &ui::addSlider(canvas, "radioActivacionSlider", 0, 100, 1);
    host.radioTextSelected = &ui::addText(canvas, "radioTextSelected", "Radio activacion 1 m");
    host.activacionAR =
        &ui::addDropdown(canvas, "activacionAR", {"Puntos de la ruta", "Ninguno", "Todos los puntos"});
    // Entry 1 is "Ninguno". It is set without notifying, so building the scene does not count as a
    // choice by the user.
    host.activacionAR->setValueWithoutNotify(1);
    // Left without entries; obtenerRutas adds the prompt and the route names once the reply is in.
    host.DropdownRutas = &ui::addDropdown(canvas, "DropdownRutas");
    // The lambda refers to the ContenidoGPS component itself, not to a local of this function, so
    // it stays valid after the return for as long as the component lives.
    ui::addButton(canvas, "ButtonEliminarPuntos", "Quitar puntos").onClick.bind([&host] {
        host.eliminaPuntosARGPS();
    });
    ui::addButton(canvas, "botonDibujarRuta", "Dibujar ruta").onClick.bind([&host] {
        host.dibujarRutaGoogle();
    });
    host.GPSContentPanel = &canvas.addChild("GPSContentPanel");
    ui::addText(*host.GPSContentPanel, "Text", "Acércate a un punto o elige una ruta");
    shell::addNavigationButton(canvas, "ButtonBack", "Volver", shell::kMenuScene);
}

// The route bar: the previous button, the route-point label and the next button.
void buildRouteBar(Object& canvas, ContenidoGPS& host) {
    Object& bar = canvas.addChild("routeOptions");
    // buildMinimap looks this image up through host.routeOptions, so it has to be on the bar
    // itself and not on a child.
    bar.addComponent<ui::RawImage>();
    host.routeOptions = &bar;
    ui::Button& previous = ui::addButton(bar, "botonRutaAnterior", "Anterior");
    // 2 and 1 must equal kPrevious and kNext in route_navigation.cpp, which are local to that
    // file; the compiler will not notice a mismatch.
    previous.onClick.bind([&host] { host.obtenerRuta(2); });
    host.botonRutaAnterior = &previous.object();
    host.poiNameSelected = &ui::addText(bar, "poiNameSelected");
    ui::Button& next = ui::addButton(bar, "botonRutaSiguiente", "Siguiente");
    next.onClick.bind([&host] { host.obtenerRuta(1); });
    host.botonRutaSiguiente = &next.object();
    // Hidden until OnDrawTooltip switches it on for a marker. The buttons inside cannot be pressed
    // before that.
    bar.setActive(false);
}

// Dereferences host.poiNameSelected and host.routeOptions without a check, so buildRouteBar has to
// run first.
void buildMinimap(Object& canvas, ContenidoGPS& host) {
    Object& minimap = canvas.addChild("Minimap");
    Map& controller = minimap.addComponent<Map>();
    controller.Minimap = &minimap.addComponent<ui::RawImage>();
    controller.minimask = &ui::addRawImage(minimap, "minimask");
    controller.minirenderer = &ui::addRawImage(minimap, "minirenderer");
    controller.poiNameSelected = &host.poiNameSelected->object();
    controller.previewButton = host.botonRutaAnterior;
    controller.nextButton = host.botonRutaSiguiente;
    controller.routeOptions = host.routeOptions->component<ui::RawImage>();
    ui::addButton(canvas, "ButtonMinimap", "Minimapa").onClick.bind([&controller] {
        controller.botonMapa();
    });
}

// The AR route guides: MapboxRoute takes the destination, MapboxRoute2 shows the route with one of its
// two path renderers.
void buildRouteGuides(engine::Scene& scene, ContenidoGPS& host) {
    host.MapboxRoute = &scene.addObject("MapboxRoute").addComponent<ar::RouteGuide>();
    Object& shown = scene.addObject("MapboxRoute2");
    host.MapboxRoute2 = &shown.addComponent<ar::RouteGuide>();
    host.RoutePathRenderer =
        &shown.addChild("RoutePathRenderer").addComponent<ar::PathRenderer>(ar::PathRenderer::Kind::Route);
    host.NextTargetPathRenderer = &shown.addChild("NextTargetPathRenderer")
                                       .addComponent<ar::PathRenderer>(ar::PathRenderer::Kind::NextTarget);
    // Both start off; routeLoaded enables the one that matches the current line type when a route
    // arrives.
    host.RoutePathRenderer->setEnabled(false);
    host.NextTargetPathRenderer->setEnabled(false);
}

}  // namespace

void buildGpsScene(engine::Scene& scene) {
    Object& canvas = scene.addObject("Canvas");
    auto& host = scene.addObject("ContenidoGPS").addComponent<ContenidoGPS>();
    buildMap(scene, host);
    buildControls(canvas, host);
    buildRouteBar(canvas, host);
    buildMinimap(canvas, host);
    buildRouteGuides(scene, host);
    host.parentGPSObjects = &scene.addObject("parentGPSObjects");
    host.prefabStar = &scene.addObject("prefabStar");
    // Switched off so that the star does not appear in the scene by itself.
    host.prefabStar->setActive(false);
    // Comes last, so the player's UI receives a host whose map, controls and guides are already
    // set.
    player::buildPlayerUi(scene, canvas, host);
}

}  // namespace gps
