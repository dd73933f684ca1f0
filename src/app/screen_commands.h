#pragma once

#include "app/driver.h"

namespace app {

// The console commands that stand in for the device: the cloud recognition's results and tracking, and
// the screen's pixel density.
void addScreenCommands(Driver& driver);

}  // namespace app
