#include "platform/browser/in_app_browser.h"

#include <algorithm>
#include <cctype>

namespace browser {

bool isWebUrl(std::string_view url) {
    std::string lower(url.substr(0, 8));
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    std::size_t hostStart = 0;
    if (lower.starts_with("https://"))
        hostStart = 8;
    else if (lower.starts_with("http://"))
        hostStart = 7;
    else
        return false;
    return url.size() > hostStart && url[hostStart] != '/';
}

std::optional<std::string> InAppBrowser::open(std::string_view url) {
    if (!isWebUrl(url)) return "Only http and https addresses can be opened: " + std::string(url);
    current_ = std::string(url);
    history_.push_back(current_);
    open_ = true;
    return std::nullopt;
}

}  // namespace browser
