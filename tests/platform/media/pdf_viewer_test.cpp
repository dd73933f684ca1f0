/*
 * Loads documents into a PdfViewer over real HTTP from a loopback server and checks the state,
 * page index, error text and events that result. The fixture scripts the server's replies and
 * records both viewer callbacks as strings in one list, so a single comparison covers their order
 * and number. A test starts a load, ticks the engine until no request is pending, then reads the
 * viewer.
 */
#include "platform/media/pdf_viewer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "media_test_support.h"

namespace media {
namespace {

using ::testing::ElementsAre;
using testing::fixture;
using ::testing::HasSubstr;

class PdfViewerTest : public testing::MediaTest {
  protected:
    // The member initializers of owner and events run before this body, so the listeners can use
    // both.
    PdfViewerTest() : viewer(add<PdfViewer>("PdfViewer", *http_)) {
        server_.reply("/guide.pdf", {.body = fixture("guide.pdf"), .contentType = "application/pdf"});
        server_.reply("/page.html", {.body = "<html><body>Guide</body></html>", .contentType = "text/html"});
        viewer.onLoaded.addListener(owner, [this] { events.push_back("loaded"); });
        viewer.onError.addListener(owner,
                                   [this](const std::string& error) { events.push_back("error: " + error); });
    }

    // A failed ASSERT leaves only this helper; the calling test runs on.
    void load(const std::string& address, int pageIndex = 0) {
        viewer.loadDocumentFromUrl(address, pageIndex);
        ASSERT_TRUE(tickUntilIdle());
    }

    PdfViewer& viewer;
    engine::Component& owner = add<engine::Component>("Owner");
    std::vector<std::string> events;
};

TEST_F(PdfViewerTest, LoadsTheGuide) {
    // Called directly, not through load(), because Loading shows only until the ticks bring the
    // outcome.
    viewer.loadDocumentFromUrl(url("/guide.pdf"), 0);
    EXPECT_EQ(viewer.state(), PdfViewer::State::Loading);
    ASSERT_TRUE(tickUntilIdle());

    EXPECT_EQ(viewer.state(), PdfViewer::State::Loaded) << viewer.error();
    EXPECT_GT(viewer.pageCount(), 0);
    EXPECT_EQ(viewer.pageIndex(), 0);
    EXPECT_EQ(viewer.url(), url("/guide.pdf"));
    EXPECT_EQ(viewer.error(), "");
    EXPECT_THAT(events, ElementsAre("loaded"));
}

TEST_F(PdfViewerTest, KeepsThePageIndexWithinTheDocument) {
    load(url("/guide.pdf"), 1000);
    EXPECT_EQ(viewer.pageIndex(), viewer.pageCount() - 1);

    load(url("/guide.pdf"), -3);
    EXPECT_EQ(viewer.pageIndex(), 0);
}

TEST_F(PdfViewerTest, AnHtmlBodyFails) {
    load(url("/page.html"));

    EXPECT_EQ(viewer.state(), PdfViewer::State::Failed);
    EXPECT_EQ(viewer.error(), "The address does not hold a readable PDF document: " + url("/page.html"));
    EXPECT_EQ(viewer.pageCount(), 0);
    EXPECT_THAT(events, ElementsAre("error: " + viewer.error()));
}

TEST_F(PdfViewerTest, AMissingDocumentFailsWithTheTransferError) {
    load(url("/missing.pdf"));

    EXPECT_EQ(viewer.state(), PdfViewer::State::Failed);
    EXPECT_THAT(viewer.error(),
                HasSubstr("The document could not be downloaded from " + url("/missing.pdf")));
    EXPECT_THAT(viewer.error(), HasSubstr("404"));
}

// The state is checked before any tick, so the refusal must be complete when the call returns. The
// tick then gives a queued request its chance to reach the server.
TEST_F(PdfViewerTest, RefusesAFileUrlAtOnce) {
    viewer.loadDocumentFromUrl("file:///etc/passwd", 0);

    EXPECT_EQ(viewer.state(), PdfViewer::State::Failed);
    EXPECT_EQ(viewer.error(), "Only http and https addresses can be loaded: file:///etc/passwd");
    EXPECT_THAT(events, ElementsAre("error: " + viewer.error()));
    tick();
    EXPECT_TRUE(server_.requests().empty());
}

TEST_F(PdfViewerTest, LoadsAnAddressWithWhiteSpaceAroundIt) {
    // C2 A0 is a no-break space in UTF-8, so trimming must cover more than ASCII white space.
    load("\xC2\xA0" + url("/guide.pdf") + "\r");

    EXPECT_EQ(viewer.state(), PdfViewer::State::Loaded) << viewer.error();
    EXPECT_EQ(viewer.url(), url("/guide.pdf"));
    EXPECT_EQ(server_.requestsTo("/guide.pdf").size(), 1u);
}

TEST_F(PdfViewerTest, ListenersEndWithTheirOwner) {
    owner.object().destroy();
    tick();

    // One failing and one successful load, so that each of the two listeners would have had cause
    // to run.
    load(url("/page.html"));
    load(url("/guide.pdf"));

    EXPECT_TRUE(events.empty());
}

TEST_F(PdfViewerTest, ALaterLoadReplacesTheDocument) {
    // The 30 s delay outlasts the 5000 rounds of about 2 ms in tickUntil, so the last load()
    // succeeds only if it cancels this transfer.
    server_.reply("/slow.pdf", {.body = fixture("guide.pdf"), .delay = std::chrono::seconds(30)});
    load(url("/page.html"));
    viewer.loadDocumentFromUrl(url("/slow.pdf"), 0);
    EXPECT_EQ(viewer.error(), "");

    load(url("/guide.pdf"));

    EXPECT_EQ(viewer.state(), PdfViewer::State::Loaded);
    EXPECT_EQ(viewer.url(), url("/guide.pdf"));
    EXPECT_THAT(events, ElementsAre(HasSubstr("error: "), "loaded"));
}

}  // namespace
}  // namespace media
