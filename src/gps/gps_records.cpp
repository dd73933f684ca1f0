/*
 * Turns the GPS contents reply into records and groups. readGpsContents parses the rows, and
 * groupContents folds neighbouring rows of one POI into a group and hands it on. Positions stay
 * text through both steps; readCoordinates turns them into checked numbers.
 */
#include "gps/gps_records.h"

#include <cmath>

#include "platform/text/numbers.h"
#include "shell/web_api.h"

namespace gps {
namespace {

using Items = std::vector<shell::ContenidoInfo>;

// The type word has to match exactly, letter case included; any other word gives null, which
// addItem takes as nothing to add.
Items* listFor(shell::GPSContenidos& group, const std::string& tipo) {
    if (tipo == "audio") return &group.audios;
    if (tipo == "imagen") return &group.imagenes;
    if (tipo == "video") return &group.videos;
    if (tipo == "modelo") return &group.modelos;
    if (tipo == "web") return &group.webs;
    if (tipo == "texto") return &group.textos;
    if (tipo == "pdf") return &group.pdfs;
    return nullptr;
}

bool samePlace(const PosicionGeograficaContenido& a, const PosicionGeograficaContenido& b) {
    return a.name == b.name && a.latitud == b.latitud && a.longitud == b.longitud;
}

// Only the url is moved out of the row; its name and position must stay, because groupContents
// compares the next row with them.
void addItem(shell::GPSContenidos& group, PosicionGeograficaContenido& row) {
    if (Items* items = listFor(group, row.tipo_contenido)) items->push_back({{}, std::move(row.url)});
}

}  // namespace

text::Result<json::Bounded<ListaGPSContenido>> readGpsContents(std::string_view body,
                                                               std::size_t elementLimit) {
    auto rows = json::readWrappedArray<PosicionGeograficaContenido>(body, shell::api::kGpsKey,
                                                                    {.elements = elementLimit});
    if (!rows) return text::failure(rows.error());
    return json::Bounded<ListaGPSContenido>{{std::move(rows.value().value)}, rows.value().leftOut};
}

std::string leftOutLine(std::size_t leftOut, std::size_t elementLimit) {
    const std::string count = leftOut == 1 ? "Se deja fuera 1 elemento"
                                           : "Se dejan fuera " + std::to_string(leftOut) + " elementos";
    return count + " de la respuesta, que tiene más de " + std::to_string(elementLimit);
}

void groupContents(std::vector<PosicionGeograficaContenido>& rows,
                   const std::function<void(shell::GPSContenidos&&)>& closed) {
    shell::GPSContenidos group;
    const PosicionGeograficaContenido* previous = nullptr;
    for (PosicionGeograficaContenido& row : rows) {
        if (!previous || !samePlace(row, *previous)) {
            // Rows A, A, B, A give three groups, of two, one and one rows. The first row has no
            // previous one, so no empty group is handed over.
            if (previous) closed(std::move(group));
            group = {};
            group.name = row.name;
            group.latitud = row.latitud;
            group.longitud = row.longitud;
        }
        addItem(group, row);
        previous = &row;
    }
    // The last group has no following row to close it. With no rows at all, previous is still null
    // and closed is not called.
    if (previous) closed(std::move(group));
}

std::optional<Coordinates> readCoordinates(std::string_view latitud, std::string_view longitud) {
    const auto latitude = text::parseFloat(latitud);
    const auto longitude = text::parseFloat(longitud);
    if (!latitude || !longitude || !std::isfinite(*latitude) || !std::isfinite(*longitude))
        return std::nullopt;
    // A NaN would pass these comparisons, so it has to be turned away above. The bounds themselves
    // are accepted: latitude 90 is valid, 90.5 is not.
    if (std::fabs(*latitude) > 90 || std::fabs(*longitude) > 180) return std::nullopt;
    return Coordinates{*latitude, *longitude};
}

}  // namespace gps
