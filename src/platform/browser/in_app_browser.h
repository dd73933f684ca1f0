#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace browser {

// The web view shown over the app. It keeps the address it shows; an address never reaches a shell or
// another program, and only "http" and "https" addresses are opened.
class InAppBrowser {
public:
    // Returns the reason when the address is refused.
    std::optional<std::string> open(std::string_view url);
    void close() { open_ = false; }

    bool isOpen() const { return open_; }
    const std::string& currentUrl() const { return current_; }
    const std::vector<std::string>& history() const { return history_; }

private:
    bool open_ = false;
    std::string current_;
    std::vector<std::string> history_;
};

// True for an "http://" or "https://" address with a host, compared without regard to case.
bool isWebUrl(std::string_view url);

}  // namespace browser
