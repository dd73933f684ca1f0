#pragma once

#include <filesystem>
#include <string>

namespace testsupport {

// The demo tour as run.sh plays it against the stand-in server at `base`: the demo targets' metadata
// texts, which name that server's media, are written into `targets`, and the tour reads them there.
std::string demoTourFor(const std::string& base, const std::filesystem::path& targets);

}  // namespace testsupport
