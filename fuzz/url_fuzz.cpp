// A base URL that the check accepts is https, or plain http whose host, as curl reads it, is a loopback
// host: the address curl would connect to is what has to be safe, not what the check believes.
#include <curl/curl.h>

#include <algorithm>
#include <cctype>
#include <memory>
#include <optional>
#include <string>

#include "property.h"
#include "shell/config.h"

namespace {

std::string lowered(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

// The host curl reads from the URL, in lower case; no value when curl refuses the URL. Curl takes the
// URL as a C string, so it reads it up to a NUL, as the HTTP client hands it over.
std::optional<std::string> hostAsCurlReadsIt(const std::string& url) {
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
    if (curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return std::nullopt;
    char* host = nullptr;
    if (curl_url_get(handle.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK) return std::nullopt;
    std::string read = lowered(host);
    curl_free(host);
    return read;
}

// 127.0.0.0/8 in dotted-quad form, as curl writes an IPv4 host.
bool isIn127(std::string_view host) {
    int parts = 0;
    for (std::size_t start = 0; start <= host.size(); ++parts) {
        const std::size_t dot = std::min(host.find('.', start), host.size());
        const std::string_view piece = host.substr(start, dot - start);
        if (piece.empty() || piece.size() > 3 || !std::all_of(piece.begin(), piece.end(), ::isdigit))
            return false;
        if (parts == 0 && piece != "127") return false;
        if (std::stoi(std::string(piece)) > 255) return false;
        start = dot + 1;
    }
    return parts == 4;
}

bool isLoopback(std::string_view host) {
    return host == "localhost" || host == "[::1]" || isIn127(host);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string url(fuzz::asText(data, size));
    const auto checked = shell::checkBaseUrl("api_base", url);
    if (!checked) {
        fuzz::require(checked.error().find("\"api_base\"") != std::string::npos,
                      "a refusal names the setting");
        return 0;
    }
    const std::string lower = lowered(url);
    if (lower.starts_with("https://")) return 0;
    fuzz::require(lower.starts_with("http://"), "an accepted URL is https or http");
    const auto host = hostAsCurlReadsIt(url);
    fuzz::require(!host || isLoopback(*host), "an accepted http URL reaches a loopback host");
    return 0;
}
