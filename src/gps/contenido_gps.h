#pragma once

#include "player/content_player.h"

namespace gps {

// The GPS explorer's controller and host of the content player: the player shows the contents of the
// chosen POI.
class ContenidoGPS : public player::ContentPlayer {
  public:
    ContenidoGPS() : ContentPlayer(player::gpsHost()) {}

  protected:
    // Without the map's location service the GPS screen does not ask for the 3D-model service account.
    void start() override { initialisePlayer(); }
};

}  // namespace gps
