/*
 * Checks a decoder that runs image work on a worker and hands results over on the thread that
 * pumps it. Work enters as bytes through decode or as a function through run, and both return a
 * handle that stays unfinished until a pump delivers the result. Dropping a handle or destroying
 * the decoder requests a stop through the stop token. The tests share atomics with the worker to
 * learn when work has begun and whether it saw the stop.
 */
#include "platform/media/image_decoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <stop_token>
#include <string>
#include <thread>
#include <vector>

#include "media_test_support.h"
#include "progressive_jpeg.h"

namespace media {
namespace {

using testing::fixture;

// Copies the text into a vector that can be given away, so the worker does not depend on a string
// that is gone after the call.
std::vector<std::uint8_t> bytesOf(const std::string& text) {
    return {text.begin(), text.end()};
}

// Pumps as the frames do until the decode is handed over, bounded by a time no decode of these small
// pictures needs even on a loaded machine, so a decode that never ends fails the test.
bool finish(ImageDecoder& decoder, const ImageDecode& decode) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!decode.done() && std::chrono::steady_clock::now() < deadline) {
        decoder.pump();
        // Asks again after the pump, so a decode that was just handed over costs no further sleep.
        if (!decode.done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return decode.done();
}

TEST(ImageDecoderTest, DecodesOnItsWorkerAndHandsOverOnlyInAPump) {
    ImageDecoder decoder;
    const std::thread::id caller = std::this_thread::get_id();
    // Written on the worker and read on the test's thread, hence atomic.
    std::atomic<bool> ranElsewhere = false;
    const auto decode = decoder.run([&](std::stop_token) -> text::Result<engine::Texture> {
        ranElsewhere = std::this_thread::get_id() != caller;
        return decodeImage(testing::asBytes(fixture("picture.png")));
    });
    const auto bytes = decoder.decode(bytesOf(fixture("photo.jpg")));
    // Leaves the worker time to finish. Both decodes must still be open afterwards, since nothing
    // has pumped, and both count as pending.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    EXPECT_FALSE(decode.done());
    EXPECT_FALSE(bytes.done());
    EXPECT_EQ(decoder.pending(), 2u);
    ASSERT_TRUE(finish(decoder, decode) && finish(decoder, bytes));
    EXPECT_TRUE(ranElsewhere);
    ASSERT_FALSE(decode.failed()) << decode.error();
    EXPECT_EQ(decode.texture()->width, 16);
    ASSERT_FALSE(bytes.failed()) << bytes.error();
    EXPECT_EQ(bytes.texture()->height, 16);
    EXPECT_EQ(decoder.pending(), 0u);
}

TEST(ImageDecoderTest, DecodesUnderItsLimitsAndReportsTheError) {
    ImageDecoder decoder({.maxJpegScans = 12});
    // One scan over the limit of 12 given to the constructor, which shows that the decoder passes
    // its limits on to each decode.
    const auto refused = decoder.decode(bytesOf(testing::progressiveJpeg(16, 16, 13)));
    const auto notAPicture = decoder.decode(bytesOf("<html></html>"));

    ASSERT_TRUE(finish(decoder, refused) && finish(decoder, notAPicture));
    EXPECT_TRUE(refused.failed());
    EXPECT_THAT(refused.error(), ::testing::HasSubstr("more than 12 scans"));
    EXPECT_EQ(refused.texture(), nullptr);
    EXPECT_THAT(notAPicture.error(), ::testing::HasSubstr("The data is not an image"));
}

// Dropping a decode stops its work at its next check and stops counting it; the decoder goes on with
// the next one.
TEST(ImageDecoderTest, ADroppedDecodeIsStoppedAndNotWaitedFor) {
    ImageDecoder decoder;
    std::atomic<bool> started = false;
    std::atomic<bool> sawStop = false;
    {
        const auto dropped = decoder.run([&](std::stop_token stop) -> text::Result<engine::Texture> {
            started = true;
            // Ends after 5000 rounds of at least 1 ms even if no stop comes, so a missing stop
            // fails the test instead of hanging it.
            for (int i = 0; i < 5000 && !stop.stop_requested(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            sawStop = stop.stop_requested();
            return text::failure("stopped");
        });
        while (!started) std::this_thread::yield();
    }
    // The handle was dropped only after the work had begun, so this shows that running work also
    // leaves the count at once, without a pump.
    EXPECT_EQ(decoder.pending(), 0u);
    const auto next = decoder.decode(bytesOf(fixture("picture.png")));

    ASSERT_TRUE(finish(decoder, next));
    // Read after the next decode has ended, by which time the dropped work must have seen its
    // stop.
    EXPECT_TRUE(sawStop);
    EXPECT_FALSE(next.failed()) << next.error();
}

TEST(ImageDecoderTest, ClosingTheDecoderStopsWhatRunsAndFailsWhatWaits) {
    std::atomic<bool> started = false;
    auto decoder = std::make_unique<ImageDecoder>();
    const auto running = decoder->run([&](std::stop_token stop) -> text::Result<engine::Texture> {
        // The test waits for this flag before it closes the decoder, so one decode is surely
        // running then. The loop below has no time limit; only the stop ends it.
        started = true;
        while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return text::failure("stopped");
    });
    const auto waiting = decoder->decode(bytesOf(fixture("picture.png")));
    while (!started) std::this_thread::yield();

    // The handles outlive the decoder and must stay readable. Both have to be done right after
    // this line, as no pump can follow.
    decoder.reset();

    EXPECT_TRUE(running.done() && running.failed());
    EXPECT_TRUE(waiting.done() && waiting.failed());
    // Work that had not begun gets its error from the closing, not from a decode.
    EXPECT_THAT(waiting.error(), ::testing::HasSubstr("closed"));
}

TEST(ImageDecoderTest, AnEmptyHandleIsDoneAndFailed) {
    // A handle without a decode counts as done, so a loop that waits for done ends at once, and as
    // failed, so its null texture is not taken for a result.
    const ImageDecode none;

    EXPECT_TRUE(none.done());
    EXPECT_TRUE(none.failed());
    EXPECT_EQ(none.texture(), nullptr);
}

}  // namespace
}  // namespace media
