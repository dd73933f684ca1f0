#pragma once

#include "app/app_settings.h"
#include "app/driver.h"

namespace app {

// The console commands that stand in for the device: the cloud recognition's results and tracking, touch
// gestures on models, and the screen's pixel density. `recognise` reads at most
// settings.metadataFileLimitBytes of metadata.
void addScreenCommands(Driver& driver, const AppSettings& settings = {});

}  // namespace app
