/*
 * Runs downloads against a loopback HTTP server and checks what they deliver, how they fail and
 * how they are cancelled. A download starts when it is created, but moves on only while the client
 * is pumped; a texture also needs pumps of the image decoder, which decodes its body on a worker.
 * The handle then holds either a value or an error text. The fixture owns server, client and
 * decoder, and its finish method pumps both until a download is done.
 */
#include "platform/media/download.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "media_test_support.h"
#include "progressive_jpeg.h"

namespace media {
namespace {

using testing::fixture;
using ::testing::HasSubstr;
using testsupport::Reply;

class DownloadTest : public ::testing::Test {
  protected:
    DownloadTest() {
        server.reply("/speech.mp3", {.body = fixture("speech.mp3"), .contentType = "audio/mpeg"});
        server.reply("/picture.png", {.body = fixture("picture.png"), .contentType = "image/png"});
        server.reply("/guide.pdf", {.body = fixture("guide.pdf"), .contentType = "application/pdf"});
        server.reply("/page.html", {.body = "<html><body>Moved</body></html>", .contentType = "text/html"});
    }

    std::string url(const std::string& path) const { return server.base() + path; }
    // Pumps the client and the decoder as the frames do.
    template <class Operation>
    bool finish(const Operation& download) {
        // The client is pumped by the helper and the decoder by the condition, so both advance in
        // every round. Pumping the client alone would never complete a texture.
        return testing::pumpUntil(client, [this, &download] {
            decoder.pump();
            return download.done();
        });
    }

    // Members are destroyed in reverse order, so the decoder and the client are gone before the
    // server they talk to.
    testsupport::LoopbackServer server;
    net::CurlHttpClient client{net::HttpSettings{}};
    ImageDecoder decoder;
};

TEST_F(DownloadTest, EachKindDeliversItsBody) {
    const auto audio = downloadAudioClip(client, url("/speech.mp3"));
    const auto texture = downloadTexture(client, decoder, url("/picture.png"));
    const auto bytes = downloadBytes(client, url("/guide.pdf"));

    // All three were started before the first pump and share one client, so waiting for the first
    // also moves the others on.
    ASSERT_TRUE(finish(audio) && finish(texture) && finish(bytes));
    ASSERT_FALSE(audio.failed()) << audio.error();
    ASSERT_NE(audio.value(), nullptr);
    EXPECT_EQ(audio.value()->sampleRate, 22050);
    ASSERT_NE(texture.value(), nullptr);
    EXPECT_EQ(texture.value()->width, 16);
    EXPECT_FALSE(bytes.failed());
    const std::string pdf = fixture("guide.pdf");
    // Compared byte by byte with the fixture, as raw downloads pass through no decoder.
    EXPECT_EQ(std::string(bytes.bytes().begin(), bytes.bytes().end()), pdf);
    EXPECT_EQ(bytes.progress(), 1.0);
}

TEST_F(DownloadTest, TheValueOutlivesTheDownload) {
    std::shared_ptr<AudioClip> clip;
    {
        const auto audio = downloadAudioClip(client, url("/speech.mp3"));
        ASSERT_TRUE(finish(audio));
        // Takes a share in the clip; the download itself ends with this block, and the clip must
        // stay usable.
        clip = audio.value();
    }

    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->sampleRate, 22050);
}

TEST_F(DownloadTest, AMovedDownloadKeepsRunning) {
    auto first = downloadTexture(client, decoder, url("/picture.png"));
    std::vector<TextureDownload> moved;
    moved.push_back(std::move(first));
    // Growing the vector may relocate the first download once more while its transfer is under
    // way, so its completion must not depend on the address of the handle.
    moved.push_back(downloadTexture(client, decoder, url("/picture.png")));

    ASSERT_TRUE(finish(moved[0]) && finish(moved[1]));
    ASSERT_NE(moved[0].value(), nullptr);
    EXPECT_EQ(moved[0].value()->width, 16);
}

TEST_F(DownloadTest, AMissingFileFailsWithTheTransferError) {
    // The server has no reply set for this path, so the request ends in a 404 and no body reaches
    // the audio decoder.
    const auto audio = downloadAudioClip(client, url("/missing.mp3"));
    ASSERT_TRUE(finish(audio));

    EXPECT_TRUE(audio.failed());
    EXPECT_THAT(audio.error(), HasSubstr("404"));
    EXPECT_EQ(audio.value(), nullptr);
}

TEST_F(DownloadTest, ABodyThatDoesNotDecodeFailsWithTheDecodersText) {
    // The transfer itself succeeds here; it is the decode that fails, and its text must arrive
    // through the same error as a failed transfer.
    const auto audio = downloadAudioClip(client, url("/page.html"));
    const auto texture = downloadTexture(client, decoder, url("/page.html"));
    ASSERT_TRUE(finish(audio) && finish(texture));

    EXPECT_TRUE(audio.failed());
    EXPECT_THAT(audio.error(), HasSubstr("The data is not MPEG audio"));
    EXPECT_EQ(audio.value(), nullptr);
    EXPECT_TRUE(texture.failed());
    EXPECT_THAT(texture.error(), HasSubstr("The data is not an image"));
    EXPECT_EQ(texture.value(), nullptr);
}

// The body comes in the client's pump; the texture only in a later pump of the decoder, which decodes
// it on its worker meanwhile.
TEST_F(DownloadTest, ThePictureIsDecodedAfterItsBodyAndHandedOverInTheDecodersPump) {
    const auto texture = downloadTexture(client, decoder, url("/picture.png"));
    // Waits on the client alone and leaves the decoder unpumped. However fast the worker is, the
    // texture cannot be handed over yet, so the check of done below does not depend on timing.
    ASSERT_TRUE(testing::pumpUntil(client, [this] { return client.pending() == 0; }));

    EXPECT_FALSE(texture.done()) << "the body is in, the decode just began";
    // A decode counts as pending until a pump hands it over, even if the worker has finished it.
    EXPECT_EQ(decoder.pending(), 1u);
    ASSERT_TRUE(finish(texture));
    ASSERT_FALSE(texture.failed()) << texture.error();
    EXPECT_EQ(texture.value()->width, 16);
    EXPECT_EQ(decoder.pending(), 0u);
}

TEST_F(DownloadTest, AJpegPastTheScanBoundFailsWithTheBound) {
    const std::string hostile = testing::progressiveJpeg(16, 16, 1001);
    server.reply("/scans.jpg", {.body = hostile, .contentType = "image/jpeg"});
    // One scan fewer than the refused picture: 1000 is still within the decoder's default bound,
    // 1001 is not.
    server.reply("/fair.jpg", {.body = testing::progressiveJpeg(16, 16, 1000), .contentType = "image/jpeg"});
    const auto refused = downloadTexture(client, decoder, url("/scans.jpg"));
    const auto fair = downloadTexture(client, decoder, url("/fair.jpg"));

    ASSERT_TRUE(finish(refused) && finish(fair));
    EXPECT_TRUE(refused.failed());
    EXPECT_EQ(refused.error(),
              "The JPEG image holds more than 1000 scans, more than a picture needs; it is not decoded");
    EXPECT_EQ(refused.value(), nullptr);
    ASSERT_FALSE(fair.failed()) << fair.error();
    EXPECT_EQ(fair.value()->width, 16);
}

TEST_F(DownloadTest, TheDecoderRunsOnce) {
    int runs = 0;
    // A download can be given any function from body to result; this one returns the size. The
    // counter outlives the download because it is declared first.
    const Download<int> download(client, url("/guide.pdf"), [&runs](std::span<const std::uint8_t> body) {
        ++runs;
        return text::Result<int>(static_cast<int>(body.size()));
    });
    ASSERT_TRUE(finish(download));

    EXPECT_EQ(*download.value(), static_cast<int>(fixture("guide.pdf").size()));
    EXPECT_FALSE(download.failed());
    // Neither the pumps nor the reads of value and failed may run the function again.
    EXPECT_EQ(runs, 1);
}

TEST_F(DownloadTest, DroppingARunningDownloadCancelsIt) {
    // The body is sent in pieces 20 ms apart, so the transfer is still running when the first
    // progress shows.
    server.reply("/slow.mp3", {.body = fixture("speech.mp3"), .dripEvery = std::chrono::milliseconds(20)});
    {
        const auto audio = downloadAudioClip(client, url("/slow.mp3"));
        ASSERT_TRUE(testing::pumpUntil(client, [&audio] { return audio.progress() > 0.0; }));
        ASSERT_FALSE(audio.done());
    }

    // Holds at once, with no pump after the handle is gone. The server notices the dropped
    // connection only later, which is why the next check has to wait.
    EXPECT_EQ(client.pending(), 0u);
    EXPECT_TRUE(testing::pumpUntil(client, [this] { return server.abandonedReplies() == 1; }));
}

// Metadata with CR LF line ends leaves "\r" on an item, "web: http://..." a blank at its front.
class PaddedAddressTest : public DownloadTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(PaddedAddressTest, IsFetchedWithoutTheWhiteSpace) {
    const std::string padding = GetParam();
    // Blanks on both sides for the audio, only at the end for the bytes, so front and back are
    // both covered.
    const auto audio = downloadAudioClip(client, padding + url("/speech.mp3") + padding);
    const auto bytes = downloadBytes(client, url("/guide.pdf") + padding);

    ASSERT_TRUE(finish(audio) && finish(bytes));
    EXPECT_FALSE(audio.failed()) << audio.error();
    EXPECT_NE(audio.value(), nullptr);
    EXPECT_FALSE(bytes.failed()) << bytes.error();
    // The server must see the plain path, requested once; padding left in the address would have
    // changed it.
    EXPECT_EQ(server.requestsTo("/speech.mp3").size(), 1u);
}

// The last two values are characters of several bytes outside ASCII, so trimming ASCII blanks
// alone is not enough.
INSTANTIATE_TEST_SUITE_P(Padding, PaddedAddressTest,
                         ::testing::Values("\r", "\r\n", " ", "\t", "\xC2\xA0", "\xE3\x80\x80"));

class RefusedAddressTest : public DownloadTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(RefusedAddressTest, FailsAtOnceAndSendsNothing) {
    // "ftp" stands for an address built here, because the server's port is known only once the
    // fixture exists. It points at the running server, so a request sent by mistake could show up
    // there.
    const std::string address =
        GetParam() == "ftp" ? "ftp://127.0.0.1:" + std::to_string(server.port()) + "/speech.mp3" : GetParam();
    const auto audio = downloadAudioClip(client, address);
    const auto texture = downloadTexture(client, decoder, address);
    const auto bytes = downloadBytes(client, address);

    const std::string refusal = "Only http and https addresses can be downloaded: " + address;
    // Collects pointers to the texts, which works because error returns a reference into a
    // download that is still alive.
    for (const auto* download : {&audio.error(), &texture.error(), &bytes.error()}) {
        EXPECT_EQ(*download, refusal);
    }
    // No pump has run so far: a refused address is done and failed as soon as the download is
    // created.
    EXPECT_TRUE(audio.done() && texture.done() && bytes.done());
    EXPECT_TRUE(audio.failed() && texture.failed() && bytes.failed());
    EXPECT_EQ(audio.value(), nullptr);
    EXPECT_EQ(client.pending(), 0u);
    // Gives a wrongly queued request the chance to go out before the server's list is checked.
    client.pump();
    EXPECT_TRUE(server.requests().empty());
}

// The last value has an accepted scheme but no host, and is refused with the same text as the
// others.
INSTANTIATE_TEST_SUITE_P(Schemes, RefusedAddressTest,
                         ::testing::Values("file:///etc/passwd", "ftp", "/etc/passwd",
                                           "data:text/plain,hello", "", "http://"));

}  // namespace
}  // namespace media
