#pragma once

#include <string>

#include "platform/engine/math.h"

namespace player {

// Everything in which the recognition screen and the GPS explorer drive the one player differently.
struct HostDifferences {
    // Stop what plays and empty both dropdowns before the menu is built.
    bool resetBeforeMenu = false;
    // The description query names the place less its last character.
    bool shortenNameInQuery = false;
    std::string dropdownHeaderPrefix;
    // The query's log lines carry labels ("nombre punto:", "tipo contenido:") and the whole reply.
    bool labelledQueryLog = false;
    // The hand-over logs that the place has contents.
    bool logHasContents = false;
    // A plain video goes to the video player when play is pressed, with its errors shown; otherwise it is
    // handed over when the item is picked and its errors are not reported.
    bool plainVideoOnPlay = false;
    bool videoSiteDebug = false;
    // A downloaded model is first placed under the AR camera at this local position, then moved under the
    // model holder keeping its world position.
    bool placeModelInFrontOfCamera = false;
    engine::Vec3 cameraPlacement{0, 0, 1200};
    float fileModelScale = 1;
    bool logModelServiceUrl = false;
    // An imported model of the hosting service is announced in the log.
    bool logImportCompletion = false;
};

HostDifferences recognitionHost();
HostDifferences gpsHost();

}  // namespace player
