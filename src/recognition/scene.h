#pragma once

#include "platform/engine/scene.h"

namespace recognition {

// The recognition screen: the cloud recognition, the image target with its augmentation, the 2D spot
// under the AR camera, the reset and torch buttons, the target-name label and the content player.
void buildRecognitionScene(engine::Scene& scene);

}  // namespace recognition
