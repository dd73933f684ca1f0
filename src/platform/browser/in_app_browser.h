#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/text/result.h"

namespace browser {

// The web view shown over the app. It keeps the address it shows; an address never reaches a shell or
// another program, and only "http" and "https" addresses are opened.
class InAppBrowser {
  public:
    // Opens the address without the white space around it; refuses any but an http or https address.
    text::Result<void> open(std::string_view url);
    void close() { open_ = false; }

    bool isOpen() const { return open_; }
    const std::string& currentUrl() const { return current_; }
    const std::vector<std::string>& history() const { return history_; }

  private:
    bool open_ = false;
    std::string current_;
    std::vector<std::string> history_;
};

}  // namespace browser
