#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/media/download.h"
#include "platform/ui/event.h"

namespace net {
class HttpClient;
}

namespace media {

// The PDF viewer: downloads a document over the HTTP client and opens it with poppler. Pages are not
// drawn; the state is what the app and the console read.
class PdfViewer : public engine::Component {
  public:
    enum class State { Idle, Loading, Loaded, Failed };

    // Downloads over `http`, which outlives the viewer.
    explicit PdfViewer(net::HttpClient& http);
    ~PdfViewer() override;

    // Replaces the document shown or loading; the address is fetched without the white space around it.
    // A refused address fails at once and sends nothing. The page index is kept within the document's
    // pages once it is open.
    void loadDocumentFromUrl(const std::string& url, int pageIndex);

    State state() const { return state_; }
    std::string describeState() const override;
    // 0 unless loaded.
    int pageCount() const;
    int pageIndex() const { return pageIndex_; }
    // Empty unless failed.
    const std::string& error() const { return error_; }
    const std::string& url() const { return url_; }

    ui::Event<> onLoaded;
    ui::Event<const std::string&> onError;

  protected:
    void update() override;
    void onDestroy() override;

  private:
    void open(std::span<const std::uint8_t> bytes);
    void fail(std::string error);

    struct Document;
    net::HttpClient& http_;
    std::unique_ptr<Document> document_;
    std::optional<BytesDownload> download_;
    State state_ = State::Idle;
    std::string url_;
    std::string error_;
    int pageIndex_ = 0;
};

std::string_view stateName(PdfViewer::State state);

}  // namespace media
