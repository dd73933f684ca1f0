#pragma once

#include <optional>
#include <string_view>

#include "platform/text/result.h"

// The one rule for which addresses the app reaches: "http" and "https" only, with a host.
namespace net {

struct WebAddress {
    bool secure = false;    // https
    std::string_view host;  // brackets kept for an IPv6 literal; no user info, no port
};

// The scheme (any case) and host of "http://" or "https://" followed by "[userinfo@]host[:port][/...]";
// nullopt for any other scheme or an empty host.
std::optional<WebAddress> webAddress(std::string_view url);
bool isWebAddress(std::string_view url);

// 127.0.0.0/8 as a dotted quad, "localhost" (any case) or "[::1]".
bool isLoopbackHost(std::string_view host);

// Credentials travel in requests, so an address may be reached only over https, or over plain http on a
// loopback host: the rule of the base URLs, which every redirect target is held to as well.
bool isSafeToReach(std::string_view url);

// Refuses any other address with "Only http and https addresses can be <action>: <url>".
text::Result<void> checkWebAddress(std::string_view url, std::string_view action);

}  // namespace net
