#pragma once

#include <string>
#include <vector>

namespace shell {

// One item of a POI: its URL (or, for a text, the text itself). The description comes from the
// description query, so it stays empty here.
struct ContenidoInfo {
    std::string descripcion;
    std::string url;
};

// A POI with its items grouped by content type, as the GPS explorer keeps them for the process.
struct GPSContenidos {
    std::vector<ContenidoInfo> audios;
    std::vector<ContenidoInfo> imagenes;
    std::vector<ContenidoInfo> videos;
    std::vector<ContenidoInfo> modelos;
    std::vector<ContenidoInfo> webs;
    std::vector<ContenidoInfo> textos;
    std::vector<ContenidoInfo> pdfs;
    std::string latitud;
    std::string longitud;
    std::string name;
};

}  // namespace shell
