#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace shell {

// The deployment's addresses that the shell reads.
struct ShellSettings {
    std::string apiBase;    // web API base: scheme and host, no trailing slash
    std::string assetBase;  // asset store base, ending in "/uploads"
    std::string webSite;    // the product's web site, ending in "/"
};

// Passwords travel in form posts, so a base URL must be "https"; "http" is allowed only on a loopback
// host, for trying the app on one machine. Returns the reason a URL is refused, naming the setting.
std::optional<std::string> checkBaseUrl(std::string_view setting, std::string_view url);
bool isLoopbackHost(std::string_view host);

}  // namespace shell
