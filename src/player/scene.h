#pragma once

#include "platform/engine/scene.h"
#include "player/content_player.h"

namespace player {

// The player's UI, the same on both viewing screens: the content menu with its eight buttons, the player
// bar, the model bar with its slider groups, the two dropdowns, the text area, the image view, the PDF
// viewer, the media players, the model holder, the AR camera and the loading panel. Each object that the
// host holds in a field is named after the field.
void buildPlayerUi(engine::Scene& scene, engine::Object& canvas, ContentPlayer& host);

}  // namespace player
