#pragma once

#include <curl/curl.h>

#include <memory>

// Owning wrappers for libcurl handles; internal to the HTTP client.
namespace net::curl {

struct EasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MultiDeleter {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};

using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using MultiHandle = std::unique_ptr<CURLM, MultiDeleter>;

// Initialises libcurl for the process on first use (thread-safe); cleaned up at exit.
void ensureGlobalInit();

}  // namespace net::curl
