// A GPS contents reply never makes the reader throw; it keeps at most the element bound of rows, the rows
// kept are the first of those an unbounded read gives, and grouping them makes no more groups or items
// than there are rows.
#include <cstddef>
#include <limits>
#include <string>

#include "gps/gps_records.h"
#include "property.h"

namespace {

constexpr std::size_t kElementLimit = 8;

bool sameRow(const gps::PosicionGeograficaContenido& a, const gps::PosicionGeograficaContenido& b) {
    return a.name == b.name && a.descripcion == b.descripcion && a.url == b.url &&
           a.tipo_contenido == b.tipo_contenido && a.latitud == b.latitud && a.longitud == b.longitud;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body = fuzz::asText(data, size);
    try {
        auto bounded = gps::readGpsContents(body, kElementLimit);
        const auto whole = gps::readGpsContents(body, std::numeric_limits<std::size_t>::max());
        fuzz::require(bounded.ok() == whole.ok(), "the bound never changes whether a reply reads");
        if (!bounded) return 0;
        auto& rows = bounded.value().value.gps;
        const auto& allRows = whole.value().value.gps;
        fuzz::require(rows.size() <= kElementLimit, "rows keep within the element bound");
        fuzz::require(allRows.size() >= rows.size(), "an unbounded read keeps every row");
        for (std::size_t i = 0; i < rows.size(); ++i)
            fuzz::require(sameRow(rows[i], allRows[i]), "the rows kept are the reply's first rows");
        std::size_t groups = 0;
        std::size_t items = 0;
        const std::size_t rowCount = rows.size();
        gps::groupContents(rows, [&](shell::GPSContenidos&& group) {
            ++groups;
            items += group.audios.size() + group.imagenes.size() + group.videos.size() +
                     group.modelos.size() + group.webs.size() + group.textos.size() + group.pdfs.size();
        });
        fuzz::require(groups <= rowCount && items <= rowCount, "no more groups or items than rows");
    } catch (...) {
        fuzz::require(false, "reading never throws");
    }
    return 0;
}
