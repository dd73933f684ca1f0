#pragma once

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"
#include "player/content_player.h"

namespace recognition {

// The recognition screen's controller and host of the content player: the player shows the contents of
// the recognised target, whose name the target-name label shows.
class CloudContentManager : public player::ContentPlayer {
  public:
    CloudContentManager() : ContentPlayer(player::recognitionHost()) {}

    engine::Object* namePoi = nullptr;  // the target-name label
    ui::Text* nombrePunto = nullptr;    // its text: the text of namePoi's child 0

  protected:
    void start() override;
    void onMenuClosed() override;
};

}  // namespace recognition
