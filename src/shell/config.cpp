/*
 * Checks configured addresses without changing them: base URLs by scheme and host, domains by the
 * syntax of their labels. A refusal comes back as a text failure naming the setting, and success
 * as an empty result.
 */
#include "shell/config.h"

#include <algorithm>

#include "platform/net/web_address.h"
#include "platform/text/strings.h"

namespace shell {
namespace {

// The emptiness test must stay first, since front() and back() are undefined on an empty view.
bool isHostLabel(std::string_view label) {
    const auto allowed = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-';
    };
    return !label.empty() && label.size() <= 63 && label.front() != '-' && label.back() != '-' &&
           std::all_of(label.begin(), label.end(), allowed);
}

bool isHostName(std::string_view name) {
    if (name.size() > 253) return false;
    for (std::size_t start = 0;;) {
        const std::size_t dot = name.find('.', start);
        // At the last label `dot` is npos and substr cuts the oversized count to the end. "a.b"
        // checks "a", moves `start` to 2 and checks "b"; "a." moves `start` to the end, where the
        // empty label is refused.
        if (!isHostLabel(name.substr(start, dot - start))) return false;
        if (dot == std::string_view::npos) return true;
        start = dot + 1;
    }
}

}  // namespace

bool isLoopbackHost(std::string_view host) {
    return net::isLoopbackHost(host);
}

text::Result<void> checkBaseUrl(std::string_view setting, std::string_view url) {
    const std::string name(setting);
    // curl ends a URL at a NUL byte, so a control byte could make it reach another host than the one
    // checked here.
    const auto control = [](unsigned char c) { return c < 0x20 || c == 0x7F; };
    // Taking each byte as unsigned char keeps UTF-8 bytes from 0x80 up from turning negative and
    // counting as control characters where char is signed.
    if (std::any_of(url.begin(), url.end(), control))
        return text::failure("The setting \"" + name + "\" holds a control character: " + text::quoted(url));
    const auto address = net::webAddress(url);
    if (address && address->secure) return {};
    if (address) {
        if (isLoopbackHost(address->host)) return {};
        return text::failure(
            "The setting \"" + name +
            "\" must be an https URL (plain http is allowed only on a loopback host): " + std::string(url));
    }
    // Reached when webAddress yields no address at all, as opposed to a plain http one.
    return text::failure("The setting \"" + name + "\" is not an https URL: " + std::string(url));
}

text::Result<void> checkDomain(std::string_view setting, std::string_view domain) {
    const std::string name(setting);
    // isHostName would refuse an empty name too; testing it here gives the clearer message.
    if (domain.empty()) return text::failure("The setting \"" + name + "\" is empty");
    if (!isHostName(domain))
        return text::failure(
            "The setting \"" + name +
            "\" is not a host name (labels of letters, digits and hyphens joined by dots): " +
            std::string(domain));
    return {};
}

}  // namespace shell
