#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace text {

// Formats the time in UTC by a pattern such as "yyyy-MM-dd_HH-mm-ss". Tokens: yyyy (year, 4 digits),
// MM (month), dd (day), HH (hour, 00..23), mm (minute), ss (second), each 2 digits unless noted; every
// other character is copied as it is. The time is cut to whole seconds.
std::string formatUtc(std::chrono::system_clock::time_point time, std::string_view pattern);

}  // namespace text
