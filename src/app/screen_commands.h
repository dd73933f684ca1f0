#pragma once

#include "app/app_settings.h"
#include "app/driver.h"

namespace app {

// The console commands that stand in for the device: the cloud recognition's results and tracking, touch
// gestures on models, the screen's pixel density, and the location and compass (`gps`, `heading`, and
// `gpx`, which replays a track file). `recognise` reads at most
// settings.metadataFileLimitBytes of metadata.
void addScreenCommands(Driver& driver, const AppSettings& settings = {});

}  // namespace app
