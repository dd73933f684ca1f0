#pragma once

#include "player/content_player.h"

namespace gps {

// The GPS explorer's controller and host of the content player: the player shows the contents of the
// chosen POI.
class ContenidoGPS : public player::ContentPlayer {
  public:
    ContenidoGPS() : ContentPlayer(player::gpsHost()) {}

  protected:
    void start() override { initialisePlayer(); }
};

}  // namespace gps
