#include "platform/media/download.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "media_test_support.h"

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
    bool finish(const BytesDownload& download) {
        return testing::pumpUntil(client, [&download] { return download.done(); });
    }

    testsupport::LoopbackServer server;
    net::CurlHttpClient client{net::HttpSettings{}};
};

TEST_F(DownloadTest, EachKindDeliversItsBody) {
    const auto audio = downloadAudioClip(client, url("/speech.mp3"));
    const auto texture = downloadTexture(client, url("/picture.png"));
    const auto bytes = downloadBytes(client, url("/guide.pdf"));

    ASSERT_TRUE(finish(*audio) && finish(*texture) && finish(*bytes));
    ASSERT_FALSE(audio->failed()) << audio->error();
    ASSERT_NE(audio->value(), nullptr);
    EXPECT_EQ(audio->value()->sampleRate, 22050);
    ASSERT_NE(texture->value(), nullptr);
    EXPECT_EQ(texture->value()->width, 16);
    EXPECT_FALSE(bytes->failed());
    const std::string pdf = fixture("guide.pdf");
    EXPECT_EQ(std::string(bytes->bytes().begin(), bytes->bytes().end()), pdf);
    EXPECT_EQ(bytes->progress(), 1.0);
}

TEST_F(DownloadTest, DisposeReleasesTheBodyAndKeepsTheValue) {
    const auto audio = downloadAudioClip(client, url("/speech.mp3"));
    ASSERT_TRUE(finish(*audio));

    audio->dispose();

    EXPECT_TRUE(audio->bytes().empty());
    EXPECT_NE(audio->value(), nullptr);
    EXPECT_FALSE(audio->failed());
}

TEST_F(DownloadTest, AMissingFileFailsWithTheTransferError) {
    const auto audio = downloadAudioClip(client, url("/missing.mp3"));
    ASSERT_TRUE(finish(*audio));

    EXPECT_TRUE(audio->failed());
    EXPECT_THAT(audio->error(), HasSubstr("404"));
    EXPECT_EQ(audio->value(), nullptr);
}

TEST_F(DownloadTest, ABodyThatDoesNotDecodeFailsWithTheDecodersText) {
    const auto audio = downloadAudioClip(client, url("/page.html"));
    const auto texture = downloadTexture(client, url("/page.html"));
    ASSERT_TRUE(finish(*audio) && finish(*texture));

    EXPECT_TRUE(audio->failed());
    EXPECT_THAT(audio->error(), HasSubstr("The data is not MPEG audio"));
    EXPECT_EQ(audio->value(), nullptr);
    EXPECT_TRUE(texture->failed());
    EXPECT_THAT(texture->error(), HasSubstr("The data is not an image"));
    EXPECT_EQ(texture->value(), nullptr);
}

TEST_F(DownloadTest, DisposingARunningDownloadAbandonsIt) {
    server.reply("/slow.mp3", {.body = fixture("speech.mp3"), .delay = std::chrono::seconds(30)});
    const auto audio = downloadAudioClip(client, url("/slow.mp3"));
    ASSERT_FALSE(audio->done());

    audio->dispose();

    EXPECT_TRUE(audio->failed());
    EXPECT_EQ(audio->error(), "The download was cancelled");
    EXPECT_EQ(client.pending(), 0u);
}

class RefusedAddressTest : public DownloadTest, public ::testing::WithParamInterface<std::string> {};

TEST_P(RefusedAddressTest, FailsAtOnceAndSendsNothing) {
    const std::string address =
        GetParam() == "ftp" ? "ftp://127.0.0.1:" + std::to_string(server.port()) + "/speech.mp3" : GetParam();
    const auto audio = downloadAudioClip(client, address);
    const auto texture = downloadTexture(client, address);
    const auto bytes = downloadBytes(client, address);

    const std::vector<const BytesDownload*> downloads{audio.get(), texture.get(), bytes.get()};
    for (const BytesDownload* download : downloads) {
        EXPECT_TRUE(download->done());
        EXPECT_TRUE(download->failed());
        EXPECT_EQ(download->error(), "Only http and https addresses can be downloaded: " + address);
    }
    EXPECT_EQ(audio->value(), nullptr);
    EXPECT_EQ(client.pending(), 0u);
    client.pump();
    EXPECT_TRUE(server.requests().empty());
}

INSTANTIATE_TEST_SUITE_P(Schemes, RefusedAddressTest,
                         ::testing::Values("file:///etc/passwd", "ftp", "/etc/passwd",
                                           "data:text/plain,hello", "", "http://"));

}  // namespace
}  // namespace media
