#pragma once

#include <string>
#include <string_view>

#include "platform/text/result.h"

namespace shell {

// The deployment's addresses that the shell reads.
struct ShellSettings {
    std::string apiBase;    // web API base: scheme and host, no trailing slash
    std::string assetBase;  // asset store base, ending in "/uploads"
    std::string webSite;    // the product's web site, ending in "/"
};

// Passwords travel in form posts, so a base URL must be "https"; "http" is allowed only on a loopback
// host, for trying the app on one machine. The error is the reason a URL is refused, naming the setting.
text::Result<void> checkBaseUrl(std::string_view setting, std::string_view url);
bool isLoopbackHost(std::string_view host);

// A domain that items are matched against must be a host name: labels of 1 to 63 ASCII letters, digits
// and hyphens, neither first nor last a hyphen, joined by single dots, at most 253 characters in all, with
// no trailing dot ("youtu.be", "localhost", "127.0.0.1"). An empty domain would match every item. The error
// names the setting.
text::Result<void> checkDomain(std::string_view setting, std::string_view domain);

}  // namespace shell
