#include "platform/net/http_client.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <initializer_list>
#include <stdexcept>
#include <vector>

#include "platform/net/curl_handles.h"

namespace net {

constexpr const char* allowedProtocols = "http,https";

const char* redirectProtocolsFor(std::string_view url) {
    constexpr std::string_view secure = "https://";
    const bool https = url.size() >= secure.size() &&
                       std::equal(secure.begin(), secure.end(), url.begin(), [](char a, char b) {
                           return a == std::tolower(static_cast<unsigned char>(b));
                       });
    return https ? "https" : allowedProtocols;
}

namespace {

constexpr long maxRedirects = 10;

// One easy handle and the request it fills. Its address is handed to curl's callbacks, so it
// never moves while curl holds it.
struct Transfer {
    explicit Transfer(std::shared_ptr<Request> request)
        : request(std::move(request)), easy(curl_easy_init()) {}
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    std::shared_ptr<Request> request;
    curl::EasyHandle easy;
    std::array<char, CURL_ERROR_SIZE> errorBuffer{};
};

// A request that is already done (failProcessing while the body was still coming) makes both
// callbacks abort its transfer.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    Request& request = *static_cast<Transfer*>(user)->request;
    if (request.done()) {
        return 0;
    }
    request.receive({data, size * count});
    return size * count;
}

int onProgress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t) {
    Request& request = *static_cast<Transfer*>(user)->request;
    if (request.done()) {
        return 1;
    }
    if (downloadTotal > 0) {
        request.setDownloadProgress(static_cast<double>(downloaded) / static_cast<double>(downloadTotal));
    }
    return 0;
}

CURLcode firstFailure(std::initializer_list<CURLcode> codes) {
    const auto failure = std::find_if(codes.begin(), codes.end(), [](CURLcode c) { return c != CURLE_OK; });
    return failure == codes.end() ? CURLE_OK : *failure;
}

CURLcode configure(Transfer& transfer, const HttpSettings& settings) {
    CURL* easy = transfer.easy.get();
    void* self = &transfer;
    const CURLcode code = firstFailure({
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer.data()),
        curl_easy_setopt(easy, CURLOPT_URL, transfer.request->url().c_str()),
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, allowedProtocols),
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocolsFor(transfer.request->url())),
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L),
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, maxRedirects),
        curl_easy_setopt(easy, CURLOPT_FAILONERROR, 1L),
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L),
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L),
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds),
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, settings.lowSpeedLimitBytesPerSecond),
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, settings.lowSpeedTimeSeconds),
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L),
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody),
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, self),
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L),
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress),
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, self),
    });
    if (code != CURLE_OK || settings.caFile.empty()) {
        return code;
    }
    return curl_easy_setopt(easy, CURLOPT_CAINFO, settings.caFile.c_str());
}

// The body is copied into the handle, so the caller's form may go at once.
CURLcode configurePost(Transfer& transfer, const Form& form) {
    const std::string body = form.encoded();
    CURL* easy = transfer.easy.get();
    return firstFailure({
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())),
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str()),
    });
}

CURLcode prepare(Transfer& transfer, const HttpSettings& settings, const Form* form) {
    if (!transfer.easy) {
        return CURLE_OUT_OF_MEMORY;
    }
    const CURLcode code = configure(transfer, settings);
    if (code != CURLE_OK || form == nullptr) {
        return code;
    }
    return configurePost(transfer, *form);
}

Result resultOf(CURLcode code) {
    switch (code) {
        case CURLE_OK:
            return Result::Success;
        case CURLE_HTTP_RETURNED_ERROR:
            return Result::ProtocolError;
        default:
            return Result::ConnectionError;
    }
}

void finish(Transfer& transfer, CURLcode code) {
    long status = 0;
    if (transfer.easy) {
        curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    }
    std::string error;
    if (code != CURLE_OK) {
        error = transfer.errorBuffer[0] != '\0' ? transfer.errorBuffer.data() : curl_easy_strerror(code);
    }
    transfer.request->finish(resultOf(code), status, std::move(error));
}

}  // namespace

struct CurlHttpClient::State {
    explicit State(HttpSettings settings) : settings(std::move(settings)), multi(curl_multi_init()) {}
    State(const State&) = delete;
    State& operator=(const State&) = delete;
    ~State() {
        for (const auto& transfer : transfers) {
            curl_multi_remove_handle(multi.get(), transfer->easy.get());
        }
    }

    std::shared_ptr<Request> start(const std::string& url, const Form* form);
    void perform();
    void harvest();

    HttpSettings settings;
    curl::MultiHandle multi;
    std::vector<std::unique_ptr<Transfer>> transfers;
};

std::shared_ptr<Request> CurlHttpClient::State::start(const std::string& url, const Form* form) {
    auto request = std::make_shared<Request>(url);
    auto transfer = std::make_unique<Transfer>(request);
    if (const CURLcode code = prepare(*transfer, settings, form); code != CURLE_OK) {
        finish(*transfer, code);
        return request;
    }
    if (const CURLMcode code = curl_multi_add_handle(multi.get(), transfer->easy.get()); code != CURLM_OK) {
        request->finish(Result::ConnectionError, 0, curl_multi_strerror(code));
        return request;
    }
    transfers.push_back(std::move(transfer));
    perform();
    return request;
}

void CurlHttpClient::State::perform() {
    int running = 0;
    curl_multi_perform(multi.get(), &running);
    harvest();
}

void CurlHttpClient::State::harvest() {
    int queued = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        const auto found = std::find_if(transfers.begin(), transfers.end(), [easy](const auto& transfer) {
            return transfer->easy.get() == easy;
        });
        curl_multi_remove_handle(multi.get(), easy);
        if (found != transfers.end()) {
            finish(**found, code);
            transfers.erase(found);
        }
    }
}

CurlHttpClient::CurlHttpClient(HttpSettings settings) {
    curl::ensureGlobalInit();
    state_ = std::make_unique<State>(std::move(settings));
    if (!state_->multi) {
        throw std::runtime_error("curl_multi_init failed");
    }
}

CurlHttpClient::~CurlHttpClient() = default;

std::shared_ptr<Request> CurlHttpClient::get(const std::string& url) {
    return state_->start(url, nullptr);
}

std::shared_ptr<Request> CurlHttpClient::post(const std::string& url, const Form& form) {
    return state_->start(url, &form);
}

std::shared_ptr<Request> CurlHttpClient::getBlocking(const std::string& url) {
    auto request = std::make_shared<Request>(url);
    Transfer transfer(request);
    CURLcode code = prepare(transfer, state_->settings, nullptr);
    if (code == CURLE_OK) {
        code = curl_easy_setopt(transfer.easy.get(), CURLOPT_TIMEOUT,
                                state_->settings.blockingTotalTimeoutSeconds);
    }
    if (code == CURLE_OK) {
        code = curl_easy_perform(transfer.easy.get());
    }
    finish(transfer, code);
    return request;
}

void CurlHttpClient::pump() {
    state_->perform();
}

std::size_t CurlHttpClient::pending() const {
    return static_cast<std::size_t>(
        std::count_if(state_->transfers.begin(), state_->transfers.end(),
                      [](const auto& transfer) { return !transfer->request->done(); }));
}

}  // namespace net
