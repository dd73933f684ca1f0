#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/json_reader.h"
#include "platform/text/result.h"
#include "shell/gps_contents.h"

namespace gps {

// One row of the GPS contents reply: one item of a POI, with the POI's name and position as text.
struct PosicionGeograficaContenido {
    std::string name;
    std::string descripcion;
    std::string url;
    std::string tipo_contenido;
    std::string latitud;
    std::string longitud;

    static constexpr auto fields() {
        using R = PosicionGeograficaContenido;
        return std::make_tuple(json::field("name", &R::name), json::field("descripcion", &R::descripcion),
                               json::field("url", &R::url), json::field("tipo_contenido", &R::tipo_contenido),
                               json::field("latitud", &R::latitud), json::field("longitud", &R::longitud));
    }
};

// The reply read under "gps".
struct ListaGPSContenido {
    std::vector<PosicionGeograficaContenido> gps;
};

// Reads at most `elementLimit` array elements in all (rows, and any array inside them); `leftOut` counts the
// rest.
text::Result<json::Bounded<ListaGPSContenido>> readGpsContents(std::string_view body,
                                                               std::size_t elementLimit);

// The log line for a reply whose array elements past `elementLimit` were left out.
std::string leftOutLine(std::size_t leftOut, std::size_t elementLimit);

// Groups adjacent rows of one POI (the same name, latitude and longitude texts) in reply order; each
// group is handed to `closed` as it is closed. A row with an unknown type word still opens or continues
// a group but adds no item.
void groupContents(std::vector<PosicionGeograficaContenido>& rows,
                   const std::function<void(shell::GPSContenidos&&)>& closed);

// A latitude and a longitude as the hotspots and markers read them: single-precision numbers in the
// invariant culture, finite and in range; none otherwise.
struct Coordinates {
    float latitude = 0;
    float longitude = 0;
};
std::optional<Coordinates> readCoordinates(std::string_view latitud, std::string_view longitud);

}  // namespace gps
