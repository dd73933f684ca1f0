#pragma once

#include <string>
#include <utility>
#include <vector>

namespace testsupport {

// The bytes of a zip archive holding the entries in this order, deflated.
std::string makeZip(const std::vector<std::pair<std::string, std::string>>& entries);

}  // namespace testsupport
