/*
 * Starts libcurl once per process through a function-local static and turns a failed start into an
 * exception.
 */
#include "platform/net/curl_handles.h"

#include <stdexcept>

namespace net::curl {
namespace {

struct GlobalInit {
    GlobalInit() : code(curl_global_init(CURL_GLOBAL_DEFAULT)) {}
    ~GlobalInit() {
        if (code == CURLE_OK) {
            curl_global_cleanup();
        }
    }
    GlobalInit(const GlobalInit&) = delete;
    GlobalInit& operator=(const GlobalInit&) = delete;

    CURLcode code;
};

}  // namespace

void ensureGlobalInit() {
    static const GlobalInit global;
    // The code is kept in the static, so every later call throws again after a failed start.
    if (global.code != CURLE_OK) {
        throw std::runtime_error(curl_easy_strerror(global.code));
    }
}

}  // namespace net::curl
