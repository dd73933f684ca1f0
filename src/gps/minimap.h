#pragma once

#include "platform/engine/component.h"
#include "platform/ui/widgets.h"

namespace gps {

// The minimap button's controller: the minimap is hidden and shown through the alpha of its three
// images, which stay switched on; hiding it also hides the route-bar parts that have nothing to show.
class Map : public engine::Component {
  public:
    void botonMapa();

    bool mapaActivo = true;
    ui::RawImage* Minimap = nullptr;
    ui::RawImage* minimask = nullptr;
    ui::RawImage* minirenderer = nullptr;
    engine::Object* poiNameSelected = nullptr;
    engine::Object* previewButton = nullptr;
    engine::Object* nextButton = nullptr;
    ui::RawImage* routeOptions = nullptr;

    std::string describeState() const override;
};

}  // namespace gps
