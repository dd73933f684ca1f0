/*
 * Checks an address and, if it passes, makes it the current one and the newest history entry.
 */
#include "platform/browser/in_app_browser.h"

#include "platform/net/web_address.h"
#include "platform/text/strings.h"

namespace browser {

text::Result<void> InAppBrowser::open(std::string_view url) {
    const std::string_view address = text::trimmedView(url);
    // Returns before any member changes.
    if (auto checked = net::checkWebAddress(address, "opened"); !checked) return checked;
    current_ = std::string(address);
    history_.push_back(current_);
    open_ = true;
    return {};
}

}  // namespace browser
