#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "gps/gps_records.h"
#include "gps/routes.h"
#include "platform/ar/route_guide.h"
#include "platform/directions/directions_client.h"
#include "platform/engine/object.h"
#include "platform/engine/routine.h"
#include "platform/engine/texture.h"
#include "platform/map/map_view.h"
#include "player/content_player.h"

namespace gps {

// Deployment settings of the GPS explorer.
struct GpsSettings {
    std::string tileHost = "127.0.0.1:8080";
    // The walking-directions service's public access token and the directions service's key; neither is
    // ever logged.
    std::string walkingDirectionsToken =
        "pk.YnJpdmFudGEtZGVtby13YWxraW5nLWRpcmVjdGlvbnMtdG9rZW4tZm9yLXRo.c3RhbmQtaW4tc2VydmVyLT";
    std::string directionsKey = "brivanta-demo-directions-key";
    directions::DirectionsSettings directions;
    ar::WalkingDirectionsSettings walkingDirections;
    // Array elements the GPS contents, routes and route points replies may make records of; the rest are
    // left out.
    std::size_t replyElementLimit = directions::kDefaultReplyElementLimit;
};

// The tile URL of the map: "https://", the host, the tile service's path with the zoom, column and row,
// and a style that shows the service's own places or not.
std::string tileTemplate(const std::string& host, bool withPlaces);

enum class LineType { Route, NextTarget };

// The GPS explorer's controller and host of the content player: the user on the map, every POI's
// contents with an AR hotspot, the server's routes and their points.
class ContenidoGPS : public player::ContentPlayer {
  public:
    struct State {
        ::gps::LineType LineType = ::gps::LineType::NextTarget;
    };

    static GpsSettings settings;
    static std::int32_t posicion;
    static std::int32_t totalElementosRuta;

    ContenidoGPS();

    void descargarPosicionGPS();
    void ActivarDesactivarPoiGoogle(ui::Toggle* googleToogle);
    void createPlayerMarker();
    void OnLocationChanged(map::Vector2 position);
    void OnCompassChanged(float f);

    engine::Routine descargarPosicionesGeograficas();
    void obtenerContenidosGPS(const std::string& poiName);

    void crearHotspot(const std::string& nombre, const std::string& latitud, const std::string& longitud);
    void dispararEventoHotspot(const std::string& name);
    void CambiarRadioActivacion(ui::Slider* radioActivacion);
    void ActivarHotspotsSeleccionados(ui::Dropdown* activacionAR);
    void ActivarDesactivarHotspot(const std::string& name);
    void eliminaPuntosARGPS();

    engine::Routine obtenerRutas();
    engine::Routine obtenerOrdenRuta();
    void crearWaypoints(const std::vector<RutaSeleccionada>& ruta);

    void dibujarRutaGoogle();
    void OnGoogleDirectionsComplete(const std::string& response);

    void OnDrawTooltip(map::Marker& marker);
    void obtenerRuta(int seleccionSiguienteAnterior);
    void centrarPosicion(double latitud, double longitud);
    bool calcularRutaPunto(const std::string& name) const;

    void calcularRutaMapbox(double longitud, double latitud, const std::string& nombre);
    void loadRoute();
    LineType PathRendererType() const { return s.LineType; }
    void setPathRendererType(LineType value);
    ar::PathRenderer* currentPathRenderer() const;

    // Settings and scene objects.
    std::string MapboxToken;
    std::string googleMapsSinPoi;
    std::string googleMapsConPoi;
    std::string googleAPIKey;
    std::int32_t radioActivacion = 1;
    State s;
    map::MapView* mapView = nullptr;
    ui::Toggle* googleMapsPoiToggle = nullptr;
    ui::Slider* radioActivacionSlider = nullptr;
    ui::Text* radioTextSelected = nullptr;
    ui::Dropdown* activacionAR = nullptr;
    ui::Dropdown* DropdownRutas = nullptr;
    engine::Object* GPSContentPanel = nullptr;
    engine::Object* parentGPSObjects = nullptr;
    engine::Object* prefabStar = nullptr;
    engine::TexturePtr playerMarkerImage;
    engine::Object* routeOptions = nullptr;
    ui::Text* poiNameSelected = nullptr;
    engine::Object* botonRutaAnterior = nullptr;
    engine::Object* botonRutaSiguiente = nullptr;
    ar::RouteGuide* MapboxRoute = nullptr;
    ar::RouteGuide* MapboxRoute2 = nullptr;
    ar::PathRenderer* RoutePathRenderer = nullptr;
    ar::PathRenderer* NextTargetPathRenderer = nullptr;

    // Set by the screen.
    std::vector<map::Marker*> placesMarker;
    std::vector<map::Marker*> rutaMarker;
    engine::TexturePtr redPoi;
    map::LocationService* locationService = nullptr;
    map::Marker* playerMarker = nullptr;

    // Routes.
    ListaRuta rutas;
    ListaOrdenRuta ordenRuta;
    std::vector<RutaSeleccionada> puntosRutaSeleccionados;
    std::string transporte;
    Punto origin;
    Punto destino;
    std::vector<Punto> waypoints;

    // The AR walking route's destination; none until the first is set.
    std::optional<ar::GeoLocation> destinoMapbox;

  protected:
    void awake() override;
    void start() override;
    // The route-point step that ends every hand-over to the player.
    void afterMenuBuilt(const std::string& poiName) override;

  private:
    bool findLocationService();
    void addControlListeners();
    void chooseRoute();
    void fillRoutePoints(const std::string& body, const Ruta& ruta);
    void showRequestFailure(const std::string& error);
    bool stillAHotspot(const engine::Object* object) const;
    // Calls f with every hotspot, the children of parentGPSObjects, in their order.
    template <class F>
    void forEachHotspot(F&& f) const {
        if (!parentGPSObjects) return;
        for (const auto& child : parentGPSObjects->children())
            if (!child->destroyPending()) f(*child);
    }
    engine::Object* firstHotspotNamed(std::string_view trimmedName) const;

    void removeRouteMarkers();
    void dropEarlierLine();
    void putRouteMarkers(const RutaSeleccionada& point);
    void requestRouteLine();
    void fitZoom();
    void showRoutePoint(std::size_t index, const std::string& name);
    void openRoutePoint(std::size_t index);
    engine::Routine requestDirections(directions::DirectionsRequest request);
    engine::Routine requestWalkingRoute(ar::GeoLocation destination);
    void routeLoaded(const ar::RouteLoadResult& result);
    ar::PathRenderer* rendererOf(LineType type) const;

    // Hashes names and the views that look them up alike, so a lookup makes no string.
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
    };
    // Every hotspot made, by its trimmed name, those of one name in the order they were made: a route
    // point finds its POI's hotspot without walking all of them.
    std::unordered_map<std::string, std::vector<engine::ObjectRef>, NameHash, std::equal_to<>>
        hotspotsByName_;

    std::uint64_t routeChoice_ = 0;
    std::string routeChoiceName_;
    std::uint64_t directionsRequest_ = 0;
    map::Polyline* routeLine_ = nullptr;
    std::uint64_t walkingRequest_ = 0;
};

// Textures packaged with the app, by name ("redMarker", "playerMarker", "poi1", "poi2", ...); null for a
// name that is not packaged. Each is made once and shared by every marker that shows it.
engine::TexturePtr packagedTexture(const std::string& name);
// The numbered texture of a route point, packagedTexture("poi" + number) without making its name.
engine::TexturePtr packagedNumberTexture(long number);

}  // namespace gps
