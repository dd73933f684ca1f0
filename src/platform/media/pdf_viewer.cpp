/*
 * Fetches a PDF and opens it with poppler, one document at a time. A load clears the previous
 * document and starts a download, update() polls it each time it runs, and the finished body goes
 * to open(). The outcome ends in Loaded with onLoaded or in Failed with onError, and the events
 * come last so that listeners see the final state.
 */
#include "platform/media/pdf_viewer.h"

#include <poppler-document.h>
#include <poppler-global.h>

#include <algorithm>
#include <climits>
#include <mutex>
#include <vector>

#include "platform/text/strings.h"

namespace media {

// poppler reads the bytes in place, so they live as long as the document.
struct PdfViewer::Document {
    // Declared before pdf because members are destroyed in reverse order: the document goes first,
    // then the bytes it reads.
    std::vector<std::uint8_t> bytes;
    std::unique_ptr<poppler::document> pdf;
};

namespace {

// poppler writes its complaints about damaged files to stderr; the viewer reports its own text instead.
void silencePoppler() {
    static std::once_flag silenced;
    std::call_once(silenced,
                   [] { poppler::set_debug_error_function([](const std::string&, void*) {}, nullptr); });
}

}  // namespace

PdfViewer::PdfViewer(net::HttpClient& http) : http_(http) {}
PdfViewer::~PdfViewer() = default;

void PdfViewer::loadDocumentFromUrl(const std::string& url, int pageIndex) {
    download_.reset();
    document_.reset();
    error_.clear();
    url_ = text::trim(url);
    pageIndex_ = std::max(pageIndex, 0);
    // A refused address invokes onError before this call returns, not from a later update().
    if (auto checked = mediaAddress(url_, "loaded"); !checked) return fail(checked.error());
    state_ = State::Loading;
    download_.emplace(downloadBytes(http_, url_));
}

int PdfViewer::pageCount() const {
    return document_ ? document_->pdf->pages() : 0;
}

void PdfViewer::update() {
    if (!download_ || !download_->done()) return;
    // Moved into a local first, so download_ is already empty when listeners run and a load they
    // start is not wiped afterwards. The local also keeps the bytes valid through open().
    const BytesDownload download = std::move(*download_);
    download_.reset();
    if (download.failed())
        return fail("The document could not be downloaded from " + url_ + ": " + download.error());
    open(download.bytes());
}

void PdfViewer::onDestroy() {
    download_.reset();
}

void PdfViewer::open(std::span<const std::uint8_t> bytes) {
    // The loader takes its length as an int, so a larger size would not survive the cast below.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return fail("The document is too large: " + url_);
    silencePoppler();
    auto document = std::make_unique<Document>();
    document->bytes.assign(bytes.begin(), bytes.end());
    document->pdf.reset(poppler::document::load_from_raw_data(
        reinterpret_cast<const char*>(document->bytes.data()), static_cast<int>(document->bytes.size())));
    if (!document->pdf) return fail("The address does not hold a readable PDF document: " + url_);
    // poppler also returns a document when a password is needed, so the null test alone would let
    // it through.
    if (document->pdf->is_locked()) return fail("The PDF document is protected by a password: " + url_);
    document_ = std::move(document);
    // Needs document_ in place, since pageCount() reads it. Index 9 in a 4 page document becomes
    // 3; with no pages the upper bound stays 0.
    pageIndex_ = std::clamp(pageIndex_, 0, std::max(pageCount() - 1, 0));
    state_ = State::Loaded;
    onLoaded.invoke();
}

void PdfViewer::fail(std::string error) {
    document_.reset();
    state_ = State::Failed;
    error_ = std::move(error);
    onError.invoke(error_);
}

std::string_view stateName(PdfViewer::State state) {
    switch (state) {
        case PdfViewer::State::Idle:
            return "Idle";
        case PdfViewer::State::Loading:
            return "Loading";
        case PdfViewer::State::Loaded:
            return "Loaded";
        case PdfViewer::State::Failed:
            return "Failed";
    }
    return "Idle";
}

}  // namespace media

namespace media {

std::string PdfViewer::describeState() const {
    std::string line = "pdf " + std::string(stateName(state_)) + " url " + text::quoted(url_);
    // The index counts from 0 but is shown from 1: index 0 of 12 pages reads "page 1/12".
    if (state_ == State::Loaded)
        line += " page " + std::to_string(pageIndex_ + 1) + "/" + std::to_string(pageCount());
    if (state_ == State::Failed) line += " error " + text::quoted(error_);
    return line;
}

}  // namespace media
