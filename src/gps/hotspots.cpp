/*
 * Makes the AR hotspots, switches them on and off, and reacts when the user reaches one.
 * crearHotspot builds a hotspot switched off and indexes it by trimmed name in hotspotsByName_;
 * the dropdown or a drawn route switches it on afterwards. When it fires, dispararEventoHotspot
 * centres the map on the user and loads the POI's contents. The chosen radius is kept in
 * radioActivacion, so it reaches existing hotspots as well as those made later. Hotspots are
 * switched off here, not destroyed, so the same objects serve again.
 */
#include <cmath>

#include "gps/contenido_gps.h"
#include "platform/ar/hotspots.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "platform/text/numbers.h"
#include "platform/text/strings.h"
#include "shell/loading_panel.h"

namespace gps {
namespace {

constexpr const char* kPointDetected = "se ha detectado el punto con el nombre: ";
// Added to the activation radius, so a hotspot is left farther out than it is entered: radius 1
// activates at 1 and deactivates at 6. A position wavering around the activation edge therefore
// does not switch it back and forth.
constexpr float kDeactivationMargin = 5;

// The hotspot modes of the dropdown.
constexpr int kRoutePoints = 0;
constexpr int kNone = 1;
constexpr int kAll = 2;

void setRadii(ar::HotspotSettings& settings, std::int32_t radius) {
    settings.activationRadius = static_cast<float>(radius);
    settings.deactivationRadius = static_cast<float>(radius) + kDeactivationMargin;
}

}  // namespace

// A hotspot that has not been destroyed and still lies under parentGPSObjects.
bool ContenidoGPS::stillAHotspot(const engine::Object* object) const {
    return object && !object->destroyPending() && object->parent() == parentGPSObjects;
}

void ContenidoGPS::crearHotspot(const std::string& nombre, const std::string& latitud,
                                const std::string& longitud) {
    const std::string name = text::trim(nombre);
    engine().log().info("nombre de contenidos hotspot:>" + name);
    const auto coordinates = readCoordinates(latitud, longitud);
    if (!coordinates) {
        engine().log().info("El punto " + text::quoted(name) + " no tiene una posición válida: " +
                            text::quoted(latitud) + ", " + text::quoted(longitud));
        return;
    }
    ar::Location location{coordinates->latitude, coordinates->longitude, 0, true, name};
    ar::HotspotSettings hotspot;
    hotspot.displayedObject = prefabStar;
    setRadii(hotspot, radioActivacion);
    hotspot.deactivateOnLeave = true;
    hotspot.reactivate = true;
    engine().log().info("latitud hotspot>" + text::formatFloat(coordinates->latitude));
    engine().log().info("longitud hotspot>" + text::formatFloat(coordinates->longitude));
    engine::Object& object = ar::createHotspot(scene(), location, hotspot, name);
    if (parentGPSObjects) object.setParent(*parentGPSObjects);
    hotspotsByName_[name].emplace_back(&object);
    engine().log().info("agregar listener evento acercamiento");
    // The listener keeps its own copy of the name, because it runs after this call's string is
    // gone.
    object.component<ar::Hotspot>()->onActivated.addListener(
        *this, [this, name](ar::Hotspot&) { dispararEventoHotspot(name); });
    object.setActive(false);
}

void ContenidoGPS::dispararEventoHotspot(const std::string& name) {
    // A hotspot fires on the fix the AR layer has just heard, which the map's location service may not
    // have heard yet: the user's marker moves to it first, so the map is centred where the user is now.
    if (const auto& fix = ar::LocationProvider::of(scene()).current())
        OnLocationChanged({static_cast<float>(fix->longitude), static_cast<float>(fix->latitude)});
    if (mapView && playerMarker) {
        mapView->setCenter(playerMarker->position);
        mapView->redraw();
    }
    engine().log().info(kPointDetected + name);
    obtenerContenidosGPS(name);
    loading().parts().showMessage(kPointDetected + name);
}

void ContenidoGPS::CambiarRadioActivacion(ui::Slider* slider) {
    if (!slider) return;
    // The fraction is dropped, so 7.9 becomes 7, and the label shows the radius really in use.
    // Hotspots that are switched off get the new radius too, so they need no update when switched
    // on.
    radioActivacion = static_cast<std::int32_t>(std::trunc(slider->value()));
    if (radioTextSelected)
        radioTextSelected->setText("Radio activacion " + std::to_string(radioActivacion) + " m");
    forEachHotspot([this](engine::Object& object) {
        if (auto* hotspot = object.component<ar::Hotspot>()) setRadii(hotspot->settings(), radioActivacion);
    });
}

void ContenidoGPS::ActivarHotspotsSeleccionados(ui::Dropdown* dropdown) {
    if (!dropdown) return;
    const int mode = dropdown->value();
    if (mode != kRoutePoints && mode != kNone && mode != kAll) return;
    // This switches everything off for both modes other than kAll, and has to come before the
    // route's points are switched on, or it would switch them off again.
    forEachHotspot([mode](engine::Object& object) { object.setActive(mode == kAll); });
    if (mode == kRoutePoints)
        for (const RutaSeleccionada& point : puntosRutaSeleccionados)
            ActivarDesactivarHotspot(point.nombrePunto);
    if (radioActivacionSlider) radioActivacionSlider->object().setActive(mode != kNone);
}

// The first hotspot of the name, in the order they were made, that is still there.
engine::Object* ContenidoGPS::firstHotspotNamed(std::string_view trimmedName) const {
    const auto found = hotspotsByName_.find(trimmedName);
    if (found == hotspotsByName_.end()) return nullptr;
    for (const engine::ObjectRef& ref : found->second)
        if (engine::Object* object = ref.get(); stillAHotspot(object)) return object;
    return nullptr;
}

// Switches on the first surviving hotspot of the name and never switches one off; a name without a
// hotspot changes nothing.
void ContenidoGPS::ActivarDesactivarHotspot(const std::string& name) {
    // Without a parent, stillAHotspot would compare against null and could accept an object that
    // lies under no parent.
    if (!parentGPSObjects) return;
    if (engine::Object* hotspot = firstHotspotNamed(text::trimmedView(name))) hotspot->setActive(true);
}

void ContenidoGPS::eliminaPuntosARGPS() {
    forEachHotspot([](engine::Object& object) { object.setActive(false); });
    if (mapView)
        for (map::Marker* marker : placesMarker) mapView->removeMarker(*marker);
    // Emptied so that a later removeRouteMarkers does not hand the map markers it has already
    // taken away.
    placesMarker.clear();
}

}  // namespace gps
