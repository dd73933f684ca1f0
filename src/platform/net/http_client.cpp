/*
 * Runs HTTP requests over libcurl, either side by side on one multi handle or one at a time in a
 * blocking call. Each request is paired with a Transfer that owns the easy handle; start()
 * configures it and registers it, and each pump() lets curl move data on the calling thread. While
 * curl works it calls onHeader, onBody and onProgress, which fill the Request or end the transfer
 * early. harvest() then records the outcome and drops the Transfer. A request that fails, even
 * before any traffic, is reported through a finished Request, and the offline client answers its
 * calls in the same way.
 */
#include "platform/net/http_client.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <initializer_list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <unordered_map>

#include "platform/net/curl_handles.h"
#include "platform/net/web_address.h"
#include "platform/text/strings.h"

namespace net {

constexpr const char* allowedProtocols = "http,https";

// Keeps a request that began on https from being redirected down to http. A request that began on
// http may go to either scheme, and so may an address that webAddress() cannot read. This limits
// the scheme alone; onHeader checks the whole target address.
const char* redirectProtocolsFor(std::string_view url) {
    const auto address = webAddress(url);
    return address && address->secure ? "https" : allowedProtocols;
}

namespace {

constexpr long maxRedirects = 10;

// Chooses the time and size bounds of a transfer. The two download kinds share a size cap and
// differ in the total time allowed.
enum class Kind { Api, Download, BlockingDownload };

struct Bounds {
    long totalTimeoutSeconds;
    std::uint64_t replyLimitBytes;
};

Bounds boundsOf(Kind kind, const HttpSettings& settings) {
    switch (kind) {
        case Kind::Api:
            return {settings.apiTotalTimeoutSeconds, settings.apiReplyLimitBytes};
        case Kind::Download:
            return {settings.downloadTotalTimeoutSeconds, settings.downloadLimitBytes};
        case Kind::BlockingDownload:
            return {settings.blockingTotalTimeoutSeconds, settings.downloadLimitBytes};
    }
    // Reached only by a value outside the enumerators, which gets the bounds of an API call.
    return {settings.apiTotalTimeoutSeconds, settings.apiReplyLimitBytes};
}

// One easy handle and the request it fills. Its address is handed to curl's callbacks, so it never
// moves while curl holds it; the request outlives it, since its handle cancels the transfer first.
struct Transfer {
    // curl_easy_init() may return null; prepare() checks for that before the handle is configured,
    // and finish() copes with it too.
    Transfer(Request& request, Bounds bounds, bool keepErrorBody)
        : request(request), bounds(bounds), keepErrorBody(keepErrorBody), easy(curl_easy_init()) {}
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    Request& request;
    Bounds bounds;
    bool keepErrorBody;
    curl::EasyHandle easy;
    curl::Slist headers;  // curl reads the list while the transfer runs
    // Curl writes its detailed message here while the transfer runs, so the buffer lives beside
    // the handle. It starts as zeros, and an empty first character tells errorText() that curl
    // left no detail.
    std::array<char, CURL_ERROR_SIZE> errorBuffer{};
    // Set by onBody when it refuses a chunk. Curl reports that only as a write error, so this flag
    // lets errorText() name the real cause.
    bool oversized = false;
    long replyStatus = 0;         // of the reply whose head is being read
    std::string refusedRedirect;  // the address a redirect would have reached, when it broke the rule
};

// Gives an empty string for a part the URL lacks, such as a port that was not written out. Curl
// allocates the part, so it is copied and then released with curl_free().
std::string urlPart(CURLU* url, CURLUPart what) {
    char* part = nullptr;
    if (curl_url_get(url, what, &part, 0) != CURLUE_OK) return {};
    std::string text(part);
    curl_free(part);
    return text;
}

struct RedirectTarget {
    std::string url;      // in full, as curl would follow it
    std::string address;  // scheme, host, port and path, for the error: the query may hold a secret
};

// Where a Location header sends the request, resolved against the address of the reply that holds it
// the way curl resolves it to follow; none when it cannot be resolved.
std::optional<RedirectTarget> redirectTarget(CURL* easy, std::string_view location) {
    // This string belongs to the easy handle and must not be freed here.
    char* current = nullptr;
    curl_easy_getinfo(easy, CURLINFO_EFFECTIVE_URL, &current);
    const curl::UrlHandle url(curl_url());
    if (!url || current == nullptr || curl_url_set(url.get(), CURLUPART_URL, current, 0) != CURLUE_OK)
        return std::nullopt;
    if (curl_url_set(url.get(), CURLUPART_URL, std::string(location).c_str(),
                     CURLU_URLENCODE | CURLU_ALLOW_SPACE) != CURLUE_OK)
        return std::nullopt;
    RedirectTarget target{urlPart(url.get(), CURLUPART_URL),
                          urlPart(url.get(), CURLUPART_SCHEME) + "://" + urlPart(url.get(), CURLUPART_HOST)};
    if (const std::string port = urlPart(url.get(), CURLUPART_PORT); !port.empty())
        target.address += ":" + port;
    target.address += urlPart(url.get(), CURLUPART_PATH);
    return target;
}

// Reads each reply's head as it comes. A redirect whose target breaks the rule of the base URLs (https,
// or plain http on a loopback host) ends the transfer here, before curl follows it, so nothing (not even
// a connection) reaches that address.
size_t onHeader(char* data, size_t size, size_t count, void* user) {
    Transfer& transfer = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    std::string_view line(data, length);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
    // A status line opens each reply, and a chain of redirects brings several, so the status is
    // reset here before it is read. "HTTP/1.1 302 Found" gives 302; a line without a readable
    // number leaves 0, and a Location header after it is then ignored.
    if (line.starts_with("HTTP/")) {
        const std::size_t space = line.find(' ');
        transfer.replyStatus = 0;
        if (space != std::string_view::npos)
            std::from_chars(line.data() + space + 1, line.data() + line.size(), transfer.replyStatus);
        return length;
    }
    constexpr std::string_view locationField = "location:";
    // Only a 3xx reply can redirect, so a Location header on a 201, for example, passes unchecked.
    // The name is compared without regard to case, and the length is tested first because the view
    // has no terminating zero.
    if (transfer.replyStatus < 300 || transfer.replyStatus >= 400 || line.size() < locationField.size() ||
        !curl_strnequal(line.data(), locationField.data(), locationField.size()))
        return length;
    line.remove_prefix(locationField.size());
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    const auto target = redirectTarget(transfer.easy.get(), line);
    if (!target) {
        // The address could not be split into parts, so the raw header value is quoted instead,
        // cut to 200 bytes to keep the message short.
        transfer.refusedRedirect = text::quoted(line.substr(0, 200));
        // Returning a count other than the one received makes curl abort the transfer with a write
        // error. errorText() looks at refusedRedirect before anything else, so the caller gets the
        // reason.
        return 0;
    }
    if (isSafeToReach(target->url)) return length;
    transfer.refusedRedirect = target->address;
    return 0;
}

// Refuses the chunk that would take the body past its cap, which ends the transfer before the body is
// held in memory.
size_t onBody(char* data, size_t size, size_t count, void* user) {
    Transfer& transfer = *static_cast<Transfer*>(user);
    const size_t length = size * count;
    // A body of exactly the cap is accepted: with a limit of 100 and 60 bytes received, a chunk of
    // 40 passes and one of 41 is refused. This also covers replies that announce no length, which
    // CURLOPT_MAXFILESIZE_LARGE cannot catch beforehand.
    if (transfer.request.bytesReceived() + length > transfer.bounds.replyLimitBytes) {
        transfer.oversized = true;
        return 0;
    }
    transfer.request.receive({data, length});
    return length;
}

int onProgress(void* user, curl_off_t downloadTotal, curl_off_t downloaded, curl_off_t, curl_off_t) {
    Request& request = static_cast<Transfer*>(user)->request;
    // The total is 0 while curl does not know the length; skipping that case avoids a division by
    // zero and leaves the progress as it was.
    if (downloadTotal > 0) {
        request.setDownloadProgress(static_cast<double>(downloaded) / static_cast<double>(downloadTotal));
    }
    // Any other value would make curl abort the transfer, apart from the one it reserves for its
    // own progress meter.
    return 0;
}

// The codes are computed before this runs, so a failing option does not stop the later ones from
// being set; the earliest failure is the one returned.
CURLcode firstFailure(std::initializer_list<CURLcode> codes) {
    const auto failure = std::find_if(codes.begin(), codes.end(), [](CURLcode c) { return c != CURLE_OK; });
    return failure == codes.end() ? CURLE_OK : *failure;
}

// The total time covers the whole transfer, however well it is going. The low-speed pair ends a
// stalled one sooner, once its speed has stayed under the limit for the given number of seconds.
CURLcode configureBounds(CURL* easy, const HttpSettings& settings, Bounds bounds) {
    return firstFailure({
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT, settings.connectTimeoutSeconds),
        curl_easy_setopt(easy, CURLOPT_TIMEOUT, bounds.totalTimeoutSeconds),
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, settings.lowSpeedLimitBytesPerSecond),
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, settings.lowSpeedTimeSeconds),
        // An announced length over the cap is refused before any of the body comes.
        curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(bounds.replyLimitBytes)),
    });
}

// Ties the easy handle to its Transfer: the same pointer goes to the callbacks and into
// CURLOPT_PRIVATE, where harvest() finds it again. With FAILONERROR on, curl itself fails a status
// of 400 or more and the error body is lost; with keepErrorBody it is delivered, and finish() does
// the failing. NOSIGNAL keeps curl from using signals for timeouts, which do not mix with threads.
CURLcode configure(Transfer& transfer, const HttpSettings& settings) {
    CURL* easy = transfer.easy.get();
    void* self = &transfer;
    const CURLcode code = firstFailure({
        curl_easy_setopt(easy, CURLOPT_PRIVATE, self),
        curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, transfer.errorBuffer.data()),
        curl_easy_setopt(easy, CURLOPT_URL, transfer.request.url().c_str()),
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, allowedProtocols),
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocolsFor(transfer.request.url())),
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L),
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, maxRedirects),
        curl_easy_setopt(easy, CURLOPT_FAILONERROR, transfer.keepErrorBody ? 0L : 1L),
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L),
        curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L),
        configureBounds(easy, settings, transfer.bounds),
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L),
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, onBody),
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, self),
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, onHeader),
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, self),
        curl_easy_setopt(easy, CURLOPT_NOPROGRESS, 0L),
        curl_easy_setopt(easy, CURLOPT_XFERINFOFUNCTION, onProgress),
        curl_easy_setopt(easy, CURLOPT_XFERINFODATA, self),
    });
    // Without a configured file, curl keeps its default certificate authorities; peer and host
    // checks are on either way.
    if (code != CURLE_OK || settings.caFile.empty()) {
        return code;
    }
    return curl_easy_setopt(easy, CURLOPT_CAINFO, settings.caFile.c_str());
}

// The body is copied into the handle, so the caller's form may go at once.
CURLcode configurePost(Transfer& transfer, const Form& form) {
    const std::string body = form.encoded();
    CURL* easy = transfer.easy.get();
    // The size must be set before COPYPOSTFIELDS, since curl uses it to decide how many bytes to
    // copy at that moment. Setting the fields also turns the request into a POST.
    return firstFailure({
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size())),
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, body.c_str()),
    });
}

// A CR or LF inside a name or value would end the header line early and let the rest pass as a
// header of its own.
bool holdsLineBreak(const std::string& text) {
    return text.find_first_of("\r\n") != std::string::npos;
}

// The first header that would break the request's head apart, or null.
const HeaderField* malformedHeader(const Headers& headers) {
    const auto found = std::find_if(headers.begin(), headers.end(), [](const HeaderField& header) {
        return header.name.empty() || holdsLineBreak(header.name) || holdsLineBreak(header.value);
    });
    return found == headers.end() ? nullptr : &*found;
}

CURLcode configureHeaders(Transfer& transfer, const Headers& headers) {
    for (const HeaderField& header : headers) {
        const std::string line = header.name + ": " + header.value;
        curl_slist* longer = curl_slist_append(transfer.headers.get(), line.c_str());
        // A failed append leaves the existing list untouched and still owned by the transfer, so
        // nothing leaks.
        if (longer == nullptr) {
            return CURLE_OUT_OF_MEMORY;
        }
        // The head is the same pointer once the list exists: let go of it before taking it again.
        static_cast<void>(transfer.headers.release());
        transfer.headers.reset(longer);
    }
    return headers.empty()
               ? CURLE_OK
               : curl_easy_setopt(transfer.easy.get(), CURLOPT_HTTPHEADER, transfer.headers.get());
}

// Applies everything a transfer needs before curl may run it. A null form leaves the request a
// GET; the first failing code is returned and the caller must not start the transfer.
CURLcode prepare(Transfer& transfer, const HttpSettings& settings, const Form* form, const Headers& headers) {
    if (!transfer.easy) {
        return CURLE_OUT_OF_MEMORY;
    }
    const CURLcode code = firstFailure({configure(transfer, settings), configureHeaders(transfer, headers)});
    if (code != CURLE_OK || form == nullptr) {
        return code;
    }
    return configurePost(transfer, *form);
}

// Only an HTTP error status counts as a protocol error. Timeouts, refused redirects and oversized
// replies all become connection errors, with errorText() telling them apart.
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

// Goes from the most specific cause to the least: the reasons noted by the callbacks, then curl's
// detailed message, then its general text for the code.
std::string errorText(const Transfer& transfer, CURLcode code) {
    if (code == CURLE_OK) {
        return {};
    }
    if (!transfer.refusedRedirect.empty()) {
        return "The redirect to " + transfer.refusedRedirect +
               " was refused: only https, or plain http on a loopback host, may be reached";
    }
    if (transfer.oversized || code == CURLE_FILESIZE_EXCEEDED) {
        return "The reply is larger than " + std::to_string(transfer.bounds.replyLimitBytes) + " bytes";
    }
    return transfer.errorBuffer[0] != '\0' ? transfer.errorBuffer.data() : curl_easy_strerror(code);
}

constexpr long firstErrorStatus = 400;

// Closes the request with its result, status and error text. The status stays 0 when no reply came
// or the handle was never created.
void finish(Transfer& transfer, CURLcode code) {
    long status = 0;
    if (transfer.easy) {
        curl_easy_getinfo(transfer.easy.get(), CURLINFO_RESPONSE_CODE, &status);
    }
    if (code == CURLE_OK && status >= firstErrorStatus) {
        // Only a transfer that keeps error bodies gets here; it fails as curl itself would have.
        transfer.request.finish(Result::ProtocolError, status,
                                "The requested URL returned error: " + std::to_string(status));
        return;
    }
    transfer.request.finish(resultOf(code), status, errorText(transfer, code));
}

}  // namespace

// The transfers in flight, keyed by the request each fills. Handles reach it through a weak pointer, so
// a handle that outlives the client cancels nothing.
class CurlHttpClient::Transfers final : public TransferCanceller,
                                        public std::enable_shared_from_this<Transfers> {
  public:
    explicit Transfers(HttpSettings settings) : settings_(std::move(settings)), multi_(curl_multi_init()) {
        if (!multi_) {
            throw std::runtime_error("curl_multi_init failed");
        }
    }
    Transfers(const Transfers&) = delete;
    Transfers& operator=(const Transfers&) = delete;
    ~Transfers() {
        // Libcurl wants easy handles taken out of the multi handle before they are cleaned up, so
        // this runs before the members are destroyed.
        for (const auto& [request, transfer] : running_) {
            curl_multi_remove_handle(multi_.get(), transfer->easy.get());
        }
    }

    RequestHandle start(const std::string& url, Kind kind, const Form* form, const RequestOptions& options);
    RequestHandle runBlocking(const std::string& url);
    void perform();
    void cancel(const Request& request) override;
    std::size_t size() const { return running_.size(); }

  private:
    void harvest();

    HttpSettings settings_;
    curl::MultiHandle multi_;
    // Holds each transfer from start() until harvest() or cancel() removes it. The keys stay valid
    // because a Request lives on the heap and keeps its address when its owner moves.
    std::unordered_map<const Request*, std::unique_ptr<Transfer>> running_;
};

// Starts a transfer and returns its handle without waiting for the reply. On an early failure the
// returned request is already finished and its handle has no canceller, as there is nothing left
// to cancel.
RequestHandle CurlHttpClient::Transfers::start(const std::string& url, Kind kind, const Form* form,
                                               const RequestOptions& options) {
    auto request = std::make_unique<Request>(url);
    if (const HeaderField* header = malformedHeader(options.headers)) {
        // The name only: a header's value may be a credential.
        request->finish(Result::ConnectionError, 0,
                        "A request header is malformed: \"" + header->name + "\"");
        return RequestHandle(std::move(request));
    }
    auto transfer = std::make_unique<Transfer>(*request, boundsOf(kind, settings_), options.keepErrorBody);
    if (const CURLcode code = prepare(*transfer, settings_, form, options.headers); code != CURLE_OK) {
        finish(*transfer, code);
        return RequestHandle(std::move(request));
    }
    if (const CURLMcode code = curl_multi_add_handle(multi_.get(), transfer->easy.get()); code != CURLM_OK) {
        request->finish(Result::ConnectionError, 0, curl_multi_strerror(code));
        return RequestHandle(std::move(request));
    }
    // Registered before perform(), because a transfer that ends at once is harvested there and
    // must already be owned by the map.
    running_.emplace(request.get(), std::move(transfer));
    RequestHandle handle(std::move(request), weak_from_this());
    // Gets the transfer going now instead of at the next pump(). It drives all the transfers in
    // flight, so others may finish here too, and the returned request may already be done.
    perform();
    return handle;
}

// Performs the request on its own easy handle and holds the calling thread until it ends. It never
// enters running_, so pending() does not count it, and the other transfers do not advance
// meanwhile.
RequestHandle CurlHttpClient::Transfers::runBlocking(const std::string& url) {
    auto request = std::make_unique<Request>(url);
    Transfer transfer(*request, boundsOf(Kind::BlockingDownload, settings_), false);
    CURLcode code = prepare(transfer, settings_, nullptr, {});
    if (code == CURLE_OK) {
        code = curl_easy_perform(transfer.easy.get());
    }
    finish(transfer, code);
    return RequestHandle(std::move(request));
}

void CurlHttpClient::Transfers::perform() {
    int running = 0;
    curl_multi_perform(multi_.get(), &running);
    harvest();
}

// Does nothing for a request that is not in the map, such as one already harvested.
void CurlHttpClient::Transfers::cancel(const Request& request) {
    const auto found = running_.find(&request);
    if (found == running_.end()) {
        return;
    }
    // Removing an unfinished transfer makes curl close its connection instead of keeping it for reuse.
    curl_multi_remove_handle(multi_.get(), found->second->easy.get());
    running_.erase(found);
}

void CurlHttpClient::Transfers::harvest() {
    int queued = 0;
    while (const CURLMsg* message = curl_multi_info_read(multi_.get(), &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        // Both values are copied out first, because the message does not survive
        // curl_multi_remove_handle().
        CURL* easy = message->easy_handle;
        const CURLcode code = message->data.result;
        char* self = nullptr;
        curl_easy_getinfo(easy, CURLINFO_PRIVATE, &self);
        curl_multi_remove_handle(multi_.get(), easy);
        Transfer& transfer = *reinterpret_cast<Transfer*>(self);
        // Must come before the erase, which destroys the Transfer along with the error buffer and
        // flags that finish() reads.
        finish(transfer, code);
        running_.erase(&transfer.request);
    }
}

CurlHttpClient::CurlHttpClient(HttpSettings settings) {
    // Libcurl has to be initialised before Transfers creates its multi handle; either step may
    // throw.
    curl::ensureGlobalInit();
    // Shared ownership is required: start() calls weak_from_this() to give each handle its
    // canceller.
    transfers_ = std::make_shared<Transfers>(std::move(settings));
}

CurlHttpClient::~CurlHttpClient() = default;

RequestHandle CurlHttpClient::get(const std::string& url) {
    return transfers_->start(url, Kind::Download, nullptr, {});
}

RequestHandle CurlHttpClient::get(const std::string& url, const RequestOptions& options) {
    // The apiReply option picks the API time and size bounds; otherwise a GET is bounded as a
    // download, like the overload without options.
    return transfers_->start(url, options.apiReply ? Kind::Api : Kind::Download, nullptr, options);
}

RequestHandle CurlHttpClient::post(const std::string& url, const Form& form) {
    return transfers_->start(url, Kind::Api, &form, {});
}

RequestHandle CurlHttpClient::post(const std::string& url, const Form& form, const RequestOptions& options) {
    return transfers_->start(url, Kind::Api, &form, options);
}

RequestHandle CurlHttpClient::getBlocking(const std::string& url) {
    return transfers_->runBlocking(url);
}

void CurlHttpClient::pump() {
    transfers_->perform();
}

// Counts transfers not yet harvested or cancelled, so it can only fall through pump(), another
// start or a cancel.
std::size_t CurlHttpClient::pending() const {
    return transfers_->size();
}

namespace {

// The error names the address without its query, which may hold a key.
RequestHandle unreachable(const std::string& url) {
    auto request = std::make_unique<Request>(url);
    const std::string_view address = std::string_view(url).substr(0, url.find('?'));
    request->finish(Result::ConnectionError, 0,
                    "No network on this machine: " + std::string(address) + " cannot be reached");
    return RequestHandle(std::move(request));
}

}  // namespace

// Like the other offline calls, returns a request that has already failed with status 0, so
// callers handle it as they would a lost connection.
RequestHandle OfflineHttpClient::get(const std::string& url) {
    return unreachable(url);
}

RequestHandle OfflineHttpClient::get(const std::string& url, const RequestOptions&) {
    return unreachable(url);
}

RequestHandle OfflineHttpClient::post(const std::string& url, const Form&) {
    return unreachable(url);
}

RequestHandle OfflineHttpClient::post(const std::string& url, const Form&, const RequestOptions&) {
    return unreachable(url);
}

RequestHandle OfflineHttpClient::getBlocking(const std::string& url) {
    return unreachable(url);
}

}  // namespace net
