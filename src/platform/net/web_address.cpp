/*
 * Splits an address into scheme and host and decides from these two whether it may be reached.
 * webAddress() does the parsing and the other address checks build on it, with isSafeToReach()
 * also putting a plain http host through isLoopbackHost(). No name is looked up: hosts are judged
 * by their spelling alone.
 */
#include "platform/net/web_address.h"

#include <algorithm>
#include <cctype>
#include <string>

namespace net {
namespace {

// The prefix must already be in lower case, since only the text's characters are lowered.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), text.begin(),
                      [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
}

// The host of "[userinfo@]host[:port][/...]".
std::string_view hostOf(std::string_view rest) {
    rest = rest.substr(0, rest.find_first_of("/?#"));
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    // Colons inside an IPv6 literal separate no port. Without a closing bracket npos + 1 wraps to
    // 0, and webAddress() refuses the empty host.
    if (!rest.empty() && rest.front() == '[') return rest.substr(0, rest.find(']') + 1);
    return rest.substr(0, rest.find(':'));
}

bool isDottedQuadIn127(std::string_view host) {
    int parts = 0;
    std::size_t start = 0;
    // With <= a trailing dot yields an empty last piece, so "127.0.0.1." is refused; "127.1" fails
    // later with only two parts.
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
    std::string h(host);
    std::transform(h.begin(), h.end(), h.begin(), [](unsigned char c) { return std::tolower(c); });
    return h == "localhost" || h == "[::1]" || isDottedQuadIn127(h);
}

bool isSafeToReach(std::string_view url) {
    const auto address = webAddress(url);
    return address && (address->secure || isLoopbackHost(address->host));
}

std::optional<WebAddress> webAddress(std::string_view url) {
    constexpr std::string_view http = "http://";
    constexpr std::string_view https = "https://";
    const bool secure = startsWithNoCase(url, https);
    if (!secure && !startsWithNoCase(url, http)) return std::nullopt;
    const std::string_view host = hostOf(url.substr(secure ? https.size() : http.size()));
    if (host.empty()) return std::nullopt;
    // The host is a view into the caller's url, whose characters must outlive the result.
    return WebAddress{secure, host};
}

bool isWebAddress(std::string_view url) {
    return webAddress(url).has_value();
}

text::Result<void> checkWebAddress(std::string_view url, std::string_view action) {
    if (isWebAddress(url)) return {};
    return text::failure("Only http and https addresses can be " + std::string(action) + ": " +
                         std::string(url));
}

}  // namespace net
