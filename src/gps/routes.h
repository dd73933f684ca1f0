#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json_reader.h"

namespace gps {

// A route the server publishes.
struct Ruta {
    int id = 0;
    std::string nombre;
    bool optimizar = false;
    std::string transporte;  // exactly "WALKING" walks; anything else drives
    std::string creador;

    static constexpr auto fields() {
        return std::make_tuple(json::field("id", &Ruta::id), json::field("nombre", &Ruta::nombre),
                               json::field("optimizar", &Ruta::optimizar),
                               json::field("transporte", &Ruta::transporte),
                               json::field("creador", &Ruta::creador));
    }
};

struct ListaRuta {
    std::vector<Ruta> rutas;
};

// One point of a route as the server sends it.
struct OrdenRuta {
    int id = 0;
    float ordenRuta = 0;
    std::string latLng;  // "latitude,longitude"
    std::string nombrePunto;
    bool incluirPuntoRuta = false;

    static constexpr auto fields() {
        return std::make_tuple(
            json::field("id", &OrdenRuta::id), json::field("ordenRuta", &OrdenRuta::ordenRuta),
            json::field("latLng", &OrdenRuta::latLng), json::field("nombrePunto", &OrdenRuta::nombrePunto),
            json::field("incluirPuntoRuta", &OrdenRuta::incluirPuntoRuta));
    }
};

struct ListaOrdenRuta {
    std::vector<OrdenRuta> ordenRutas;
};

// A point of the chosen route. `lat` holds the longitude and `lng` the latitude, and every use of a
// route point reads them so.
struct RutaSeleccionada {
    int id = 0;
    float ordenRuta = 0;
    float lat = 0;
    float lng = 0;
    std::string nombrePunto;
    bool incluirPuntoRuta = false;
};

// A longitude (x) and a latitude (y).
struct Punto {
    float x = 0;
    float y = 0;
    friend bool operator==(Punto, Punto) = default;
};

// The first two comma-separated pieces of a "latLng" as a latitude and a longitude: single-precision
// numbers in the invariant culture with blanks around them allowed, finite and in range; none otherwise.
struct LatLng {
    float latitude = 0;
    float longitude = 0;
};
std::optional<LatLng> readLatLng(std::string_view latLng);

// A point's order as the route bar shows it, in the device's number format: 1.0 is written 1.
std::string routeOrderText(float order);

// An order with no fractional part; such orders are origin, destination or waypoints.
bool isWholeOrder(float order);

}  // namespace gps
