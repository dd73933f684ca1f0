#include "shell/config.h"

#include <algorithm>
#include <cctype>

#include "platform/net/web_address.h"

namespace shell {
namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

bool isDottedQuadIn127(std::string_view host) {
    int parts = 0;
    std::size_t start = 0;
    while (start <= host.size()) {
        const std::size_t dot = std::min(host.find('.', start), host.size());
        const std::string_view piece = host.substr(start, dot - start);
        if (piece.empty() || piece.size() > 3 ||
            !std::all_of(piece.begin(), piece.end(), [](unsigned char c) { return std::isdigit(c); }))
            return false;
        if (std::stoi(std::string(piece)) > 255 || (parts == 0 && piece != "127")) return false;
        ++parts;
        start = dot + 1;
    }
    return parts == 4;
}

}  // namespace

bool isLoopbackHost(std::string_view host) {
    const std::string h = lowered(host);
    return h == "localhost" || h == "[::1]" || isDottedQuadIn127(h);
}

std::optional<std::string> checkBaseUrl(std::string_view setting, std::string_view url) {
    const auto address = net::webAddress(url);
    const std::string name(setting);
    if (address && address->secure) return std::nullopt;
    if (address) {
        if (isLoopbackHost(address->host)) return std::nullopt;
        return "The setting \"" + name +
               "\" must be an https URL (plain http is allowed only on a loopback host): " + std::string(url);
    }
    return "The setting \"" + name + "\" is not an https URL: " + std::string(url);
}

}  // namespace shell
