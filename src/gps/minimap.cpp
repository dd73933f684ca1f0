/*
 * Flips the minimap between shown and hidden on each press and tints the route bar; on hiding, it
 * also switches off route-bar parts according to the route position and length that ContenidoGPS
 * keeps in static fields.
 */
#include "gps/minimap.h"

#include "gps/contenido_gps.h"

namespace gps {
namespace {

const ui::Color kRouteBarGrey{79 / 255.0f, 79 / 255.0f, 79 / 255.0f, 1};

}  // namespace

void Map::botonMapa() {
    const bool wasShown = mapaActivo;
    mapaActivo = !mapaActivo;
    float alpha = 1;
    if (wasShown) {
        const bool noRoute = ContenidoGPS::totalElementosRuta == 0;
        if (ContenidoGPS::posicion == 0) {
            if (previewButton) previewButton->setActive(false);
        } else if (ContenidoGPS::posicion == ContenidoGPS::totalElementosRuta || noRoute) {
            if (nextButton) nextButton->setActive(false);
        }
        if (ContenidoGPS::posicion == 0 && noRoute && poiNameSelected) poiNameSelected->setActive(false);
        alpha = 0;
    }
    if (routeOptions) routeOptions->color = kRouteBarGrey;
    // Showing restores only the alpha; buttons switched off while hiding are not switched back on
    // here.
    for (ui::RawImage* image : {Minimap, minimask, minirenderer})
        if (image) image->color = ui::Color{1, 1, 1, alpha};
}

std::string Map::describeState() const {
    return mapaActivo ? "minimap shown" : "minimap hidden";
}

}  // namespace gps
