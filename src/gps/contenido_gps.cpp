/*
 * Starts up the GPS content screen and keeps the player's marker in step with the device. start
 * resets the shared state, binds the controls and looks for the map's location service; only when
 * there is one does it subscribe to location events and start the downloads. From then on the
 * events create, move and turn the marker. The rest builds the map's tile address templates and
 * hands out small single-colour marker textures, each made once and then shared.
 */
#include "gps/contenido_gps.h"

#include <array>
#include <mutex>
#include <optional>

#include "platform/ar/hotspots.h"
#include "platform/engine/engine.h"
#include "platform/engine/scene.h"
#include "shell/loading_panel.h"
#include "shell/main.h"

namespace gps {

// The constructor copies from these settings, so they must be filled in before an instance is
// made. Later changes do not reach an existing one.
GpsSettings ContenidoGPS::settings;
std::int32_t ContenidoGPS::posicion = 0;
std::int32_t ContenidoGPS::totalElementosRuta = 0;

namespace {

// The braces stay in the text as placeholders for the map view. The path ends where a style value
// must follow, which tileTemplate appends.
constexpr const char* kTilePath =
    "/maps/"
    "vt?pb=!1m5!1m4!1i{zoom}!2i{x}!3i{y}!4i256!2m3!1e0!2sm!3i610341528!3m17!2ses-US!3sUS!5e18!12m4!1e68!2m2"
    "!1sset!2sRoadmap!12m3!1e37!2m1!1ssmartmaps!12m4!1e26!2m2!1sstyles!2z";
// The base64url form of "p.v:on,s.t:1|p.v:on,s.t:5|p.v:on,s.t:2|p.v:off", and of the same ending in
// "p.v:on".
constexpr const char* kStyleWithoutPlaces = "cC52Om9uLHMudDoxfHAudjpvbixzLnQ6NXxwLnY6b24scy50OjJ8cC52Om9mZg";
constexpr const char* kStyleWithPlaces = "cC52Om9uLHMudDoxfHAudjpvbixzLnQ6NXxwLnY6b24scy50OjJ8cC52Om9u";

constexpr const char* kNoLocationService =
    "Location Service not found.\n"
    "Add the map view's location service component to the map's object in the scene.";

}  // namespace

// `host` is a bare host name: the scheme is put before it, and the path already begins with a
// slash.
std::string tileTemplate(const std::string& host, bool withPlaces) {
    return "https://" + host + kTilePath + (withPlaces ? kStyleWithPlaces : kStyleWithoutPlaces) + "!4e0";
}

// Both tile templates are built once here, so the places toggle only has to choose between them.
ContenidoGPS::ContenidoGPS()
    : ContentPlayer(player::gpsHost()),
      MapboxToken(settings.walkingDirectionsToken),
      googleMapsSinPoi(tileTemplate(settings.tileHost, false)),
      googleMapsConPoi(tileTemplate(settings.tileHost, true)),
      googleAPIKey(settings.directionsKey) {}

void ContenidoGPS::awake() {
    ar::LocationProvider::of(scene());
}

// The hotspot list and the two counters are static and would otherwise carry over from an earlier
// visit to the screen, so they are reset before anything else uses them.
void ContenidoGPS::start() {
    shell::Main::contenidosHotspot.clear();
    posicion = 0;
    totalElementosRuta = 0;
    initialisePlayer();
    // An empty key is only logged, and start-up goes on.
    if (googleAPIKey.empty()) engine().log().warning("Please specify Google API Key");
    addControlListeners();
    placesMarker.clear();
    rutaMarker.clear();
    redPoi = packagedTexture("redMarker");
    // Without a location service start ends here: no listeners on it, no downloads and no
    // credentials request. The controls are already bound by then.
    if (!findLocationService()) return;
    // The marker is made when the service reports that it is ready, not now, so the location and
    // compass handlers must cope with its absence.
    locationService->onLocationInited.setListener(*this, [this] { createPlayerMarker(); });
    locationService->onLocationChanged.addListener(*this, [this](map::Vector2 p) { OnLocationChanged(p); });
    locationService->onCompassChanged.addListener(*this, [this](float f) { OnCompassChanged(f); });
    descargarPosicionGPS();
    startRoutine(obtenerCredencialesSketchfab());
}

// Each control is optional. The listeners ignore the value the event carries and pass the control
// itself, so the handler reads its current state.
void ContenidoGPS::addControlListeners() {
    if (googleMapsPoiToggle)
        googleMapsPoiToggle->onValueChanged.addListener(
            *this, [this](bool) { ActivarDesactivarPoiGoogle(googleMapsPoiToggle); });
    if (radioActivacionSlider)
        radioActivacionSlider->onValueChanged.addListener(
            *this, [this](float) { CambiarRadioActivacion(radioActivacionSlider); });
    if (activacionAR)
        activacionAR->onValueChanged.addListener(*this,
                                                 [this](int) { ActivarHotspotsSeleccionados(activacionAR); });
}

// A missing map view counts the same as a map without the service. In either case the message goes
// both to the loading panel and to the error log.
bool ContenidoGPS::findLocationService() {
    locationService = mapView ? map::locationServiceOf(*mapView) : nullptr;
    if (locationService) return true;
    LoadingPanel->setActive(true);
    ScrollAreaText->setActive(false);
    loading().parts().showMessage(kNoLocationService);
    engine().log().error(kNoLocationService);
    return false;
}

void ContenidoGPS::descargarPosicionGPS() {
    startRoutine(descargarPosicionesGeograficas());
    startRoutine(obtenerRutas());
}

void ContenidoGPS::ActivarDesactivarPoiGoogle(ui::Toggle* googleToogle) {
    if (!mapView || !googleToogle) return;
    // Changing the template is followed by a redraw so that the map shows the chosen tiles.
    mapView->tileTemplate = googleToogle->isOn() ? googleMapsConPoi : googleMapsSinPoi;
    mapView->redraw();
}

// Centres the map on the player once. Later location changes move the marker but leave the centre
// where the user has it.
void ContenidoGPS::createPlayerMarker() {
    if (!mapView || !locationService) return;
    playerMarker = &mapView->addMarker(locationService->position(), playerMarkerImage, "usuario");
    mapView->setCenter(playerMarker->position);
    playerMarker->scale = 1.5f;
}

void ContenidoGPS::OnLocationChanged(map::Vector2 position) {
    // A location that arrives before the marker exists is dropped.
    if (!playerMarker || !mapView) return;
    playerMarker->position = {position.x, position.y};
    mapView->redraw();
}

void ContenidoGPS::OnCompassChanged(float f) {
    if (playerMarker) playerMarker->rotation = f;
}

void ContenidoGPS::showRequestFailure(const std::string& error) {
    engine().log().info(error);
    loading().showFailure(error);
}

namespace {

// numberOf accepts at most two digits to match this limit, so raising it means changing that check
// too.
constexpr long kLastNumberedTexture = 99;

engine::TexturePtr solidTexture(const std::string& name, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    auto texture = std::make_shared<engine::Texture>();
    texture->name = name;
    texture->width = texture->height = 32;
    texture->format = engine::PixelFormat::RGBA8;
    // Four bytes per pixel, 4096 in all. The loop steps one pixel at a time and sets alpha to 255,
    // fully opaque.
    texture->pixels.resize(32 * 32 * 4);
    for (std::size_t i = 0; i < texture->pixels.size(); i += 4) {
        texture->pixels[i] = r;
        texture->pixels[i + 1] = g;
        texture->pixels[i + 2] = b;
        texture->pixels[i + 3] = 255;
    }
    return texture;
}

// The number of "poi1" to "poi99"; none for any other name.
std::optional<long> numberOf(const std::string& name) {
    // The length test comes first, so reading the fourth character is within bounds, and the digit
    // test keeps stol from throwing. "poi7" gives 7 and "poi42" gives 42, while "poi", "poi07" and
    // "poi100" give none.
    if (!name.starts_with("poi") || name.size() <= 3 || name.size() > 5 ||
        name.find_first_not_of("0123456789", 3) != std::string::npos || name[3] == '0')
        return std::nullopt;
    return std::stol(name.substr(3));
}

}  // namespace

// Returns null for an unknown name, so callers must check. The two named markers are made on first
// use, and later calls share the same texture, so changing its pixels would show everywhere.
engine::TexturePtr packagedTexture(const std::string& name) {
    if (const auto number = numberOf(name)) return packagedNumberTexture(*number);
    if (name == "redMarker") {
        static const engine::TexturePtr red = solidTexture(name, 220, 30, 30);
        return red;
    }
    if (name == "playerMarker") {
        static const engine::TexturePtr player = solidTexture(name, 30, 90, 220);
        return player;
    }
    return nullptr;
}

engine::TexturePtr packagedNumberTexture(long number) {
    if (number < 1 || number > kLastNumberedTexture) return nullptr;
    static std::mutex mutex;
    // One slot more than the highest number lets the number itself be the index; slot 0 stays
    // empty.
    static std::array<engine::TexturePtr, kLastNumberedTexture + 1> made;
    // The lock covers both the check and the filling of the slot, so two threads asking for the
    // same number get one texture.
    const std::lock_guard lock(mutex);
    engine::TexturePtr& texture = made[static_cast<std::size_t>(number)];
    // Numbered textures share one colour and differ only in name.
    if (!texture) texture = solidTexture("poi" + std::to_string(number), 250, 250, 250);
    return texture;
}

}  // namespace gps
