#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "player/content_player.h"

namespace recognition {

// The recognition screen's controller and host of the content player: the player shows the contents of
// the recognised target, whose name the target-name label shows.
class CloudContentManager : public player::ContentPlayer {
  public:
    CloudContentManager() : ContentPlayer(player::recognitionHost()) {}

    // The hand-over of a recognised target: its metadata text fills the item lists.
    void WebRequest(const std::string& metadata, const std::string& poiName);
    void HandleMetadata(const std::string& metadata, const std::string& poiName) {
        WebRequest(metadata, poiName);
    }
    void revisarContenidos(const std::vector<std::string_view>& urls);

    engine::Object* namePoi = nullptr;  // the target-name label
    ui::Text* nombrePunto = nullptr;    // its text: the text of namePoi's child 0

  protected:
    void start() override;
    void onMenuClosed() override;
};

// The prefixes of the metadata lines, in the order they are tested, with the list each fills. Each ends
// in its only colon.
struct MetadataPrefix {
    std::string_view prefix;
    std::vector<std::string> player::ItemLists::*items;
};
inline constexpr MetadataPrefix kMetadataPrefixes[] = {
    {"sonido:", &player::ItemLists::audios}, {"imagen:", &player::ItemLists::imagenes},
    {"video:", &player::ItemLists::videos},  {"modelo:", &player::ItemLists::modelos},
    {"web:", &player::ItemLists::webs},      {"texto:", &player::ItemLists::textos},
    {"pdf:", &player::ItemLists::pdfs},
};

}  // namespace recognition
