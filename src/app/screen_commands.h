#pragma once

#include "app/app_settings.h"
#include "app/driver.h"

namespace app {

// The console commands that stand in for the device: the cloud recognition's results and tracking, touch
// gestures on models, the screen's pixel density, the location and compass (`gps`, `heading`, and
// `gpx`, which replays a track file), and the user's answer to the gallery's picker (`gallery`).
// `recognise` reads at most settings.metadataFileLimitBytes of metadata; `gpx` refuses a track past the
// settings' GPX bounds before it replays any of it. Files they read must be regular files.
void addScreenCommands(Driver& driver, const AppSettings& settings = {});

}  // namespace app
