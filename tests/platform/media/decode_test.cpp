/*
 * Checks the decoders that turn bytes in memory into audio clips and textures, and the PNG encoder
 * that goes the other way. Inputs are fixture files, pictures written on the spot by stb, and
 * progressive JPEGs made with a chosen number of scans. Results carry either a value or an error
 * text, so the tests assert ok before they read a value and compare the text where a failure is
 * expected. The parameterized suites run one body over a table of cases.
 */
#include "platform/media/decode.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include <stb_image_write.h>

#include "media_test_support.h"
#include "progressive_jpeg.h"

namespace media {
namespace {

using testing::fixture;
using testing::fixtureBytes;
using ::testing::HasSubstr;

TEST(DecodeMpegAudioTest, DecodesTheSpeechClip) {
    const auto clip = decodeMpegAudio(fixtureBytes("speech.mp3"));

    // An assertion that ends the test, since the lines below read the value, which is there only
    // on success.
    ASSERT_TRUE(clip.ok()) << clip.error();
    EXPECT_EQ(clip.value().sampleRate, 22050);
    EXPECT_EQ(clip.value().channels, 1);
    // About 1.2 seconds of speech.
    EXPECT_GT(clip.value().lengthSeconds(), 1.0);
    // The length is held to a range because MP3 stores whole frames of samples and encoders add
    // padding, so it does not match the recording exactly.
    EXPECT_LT(clip.value().lengthSeconds(), 1.5);
}

struct ImageCase {
    std::string file;
    int width, height;
};

class DecodeImageTest : public ::testing::TestWithParam<ImageCase> {};

TEST_P(DecodeImageTest, DecodesToAPixelBufferOfItsSize) {
    const auto texture = decodeImage(fixtureBytes(GetParam().file));

    ASSERT_TRUE(texture.ok()) << texture.error();
    EXPECT_EQ(texture.value().width, GetParam().width);
    EXPECT_EQ(texture.value().height, GetParam().height);
    // Ties the buffer to the format that the decoder chose: 16 x 16 takes 768 bytes at 3 per pixel
    // and 1024 at 4. Rows therefore have no padding.
    EXPECT_EQ(texture.value().pixels.size(), static_cast<std::size_t>(GetParam().width * GetParam().height *
                                                                      bytesPerPixel(texture.value().format)));
}

INSTANTIATE_TEST_SUITE_P(Files, DecodeImageTest,
                         ::testing::Values(ImageCase{"picture.png", 16, 16}, ImageCase{"photo.jpg", 16, 16}),
                         [](const auto& info) {
                             // Test names may not hold a dot, so the extension is cut off:
                             // "picture.png" runs as "picture".
                             return info.param.file.substr(0, info.param.file.find('.'));
                         });

// A 2 x 1 PNG with the given channels per pixel, written by stb itself.
std::vector<std::uint8_t> pngOf(int components, const std::vector<std::uint8_t>& pixels) {
    std::vector<std::uint8_t> png;
    // The writer hands its output to the callback, which appends to the vector passed as context,
    // so the order of calls is the order of bytes. The last argument is the row stride: 2 pixels
    // of 3 components are 6 bytes.
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* bytes = static_cast<const std::uint8_t*>(data);
            static_cast<std::vector<std::uint8_t>*>(context)->insert(
                static_cast<std::vector<std::uint8_t>*>(context)->end(), bytes, bytes + size);
        },
        &png, 2, 1, components, pixels.data(), 2 * components);
    return png;
}

struct ChannelCase {
    int components;
    // What goes into the PNG, two pixels of the given components; the field pixels below is what
    // must come out of the decoder.
    std::vector<std::uint8_t> filePixels;
    engine::PixelFormat format;
    std::vector<std::uint8_t> pixels;
};

class ChannelsTest : public ::testing::TestWithParam<ChannelCase> {};

// Grey is repeated into three colours: 10 becomes 10, 10, 10, and grey 10 with alpha 1 becomes 10,
// 10, 10, 1. One and three components give RGB8, two and four give RGBA8, so no alpha is made up
// for a file without it.
TEST_P(ChannelsTest, KeepsAlphaOnlyWhenTheFileHasItAndWidensGrey) {
    const auto texture = decodeImage(pngOf(GetParam().components, GetParam().filePixels));

    ASSERT_TRUE(texture.ok()) << texture.error();
    EXPECT_EQ(texture.value().format, GetParam().format);
    EXPECT_EQ(texture.value().pixels, GetParam().pixels);
}

INSTANTIATE_TEST_SUITE_P(
    Channels, ChannelsTest,
    ::testing::Values(
        ChannelCase{1, {10, 200}, engine::PixelFormat::RGB8, {10, 10, 10, 200, 200, 200}},
        ChannelCase{2, {10, 1, 200, 2}, engine::PixelFormat::RGBA8, {10, 10, 10, 1, 200, 200, 200, 2}},
        ChannelCase{3, {1, 2, 3, 4, 5, 6}, engine::PixelFormat::RGB8, {1, 2, 3, 4, 5, 6}},
        ChannelCase{4, {1, 2, 3, 4, 5, 6, 7, 8}, engine::PixelFormat::RGBA8, {1, 2, 3, 4, 5, 6, 7, 8}}),
    [](const auto& info) { return std::to_string(info.param.components); });

// Bytes that are not what the decoder reads: each is an error with a text, never an empty value.
struct UndecodableCase {
    std::string name;
    // A function and not the bytes themselves, so that a fixture is read when its test runs and
    // not while the table of cases is being built.
    std::function<std::string()> bytes;
    bool audio;  // else image
    // A part of the expected text, not the whole of it.
    std::string error;
};

class UndecodableTest : public ::testing::TestWithParam<UndecodableCase> {};

TEST_P(UndecodableTest, FailsWithAText) {
    const std::string text = GetParam().bytes();
    const auto bytes = testing::asBytes(text);
    // Reads the error without asking ok first: the match below fails if the decode went through
    // without the expected text.
    const std::string error = GetParam().audio ? decodeMpegAudio(bytes).error() : decodeImage(bytes).error();

    EXPECT_THAT(error, HasSubstr(GetParam().error));
}

const std::string htmlPage = "<!DOCTYPE html><html><body><h1>404 Not Found</h1></body></html>";

// Empty input has a fixed text, "no bytes". For most others only the part up to the colon is
// checked, which leaves the decoder's own reason open. The cases include real files given to the
// wrong decoder and files cut short, such as the first 500 bytes of the PNG.
INSTANTIATE_TEST_SUITE_P(
    Bytes, UndecodableTest,
    ::testing::Values(
        UndecodableCase{"HtmlAsAudio", [] { return htmlPage; }, true, "The data is not MPEG audio: "},
        UndecodableCase{"EmptyAsAudio", [] { return std::string(); }, true,
                        "The data is not MPEG audio: no bytes"},
        UndecodableCase{"PngAsAudio", [] { return fixture("picture.png"); }, true,
                        "The data is not MPEG audio: "},
        UndecodableCase{"PdfAsAudio", [] { return fixture("guide.pdf"); }, true,
                        "The data is not MPEG audio: "},
        UndecodableCase{"Mp3TagOnly", [] { return fixture("speech.mp3").substr(0, 100); }, true,
                        "The data is not MPEG audio: "},
        UndecodableCase{"HtmlAsImage", [] { return htmlPage; }, false, "The data is not an image: "},
        UndecodableCase{"EmptyAsImage", [] { return std::string(); }, false,
                        "The data is not an image: no bytes"},
        UndecodableCase{"Mp3AsImage", [] { return fixture("speech.mp3"); }, false,
                        "The data is not an image: "},
        UndecodableCase{"TruncatedPng", [] { return fixture("picture.png").substr(0, 500); }, false,
                        "The data is not an image: "},
        UndecodableCase{"BitmapAsImage",
                        [] {
                            // A 1 x 1 BMP, which stb_image could read, is not one of the app's formats.
                            std::string bmp(
                                "BM\x3a\0\0\0\0\0\0\0\x36\0\0\0\x28\0\0\0\x01\0\0\0\x01\0\0\0"
                                "\x01\0\x18\0\0\0\0\0\x04\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0\0"
                                "\xff\xff\xff\0",
                                58);
                            // The length 58 is given to the constructor because the data holds
                            // zero bytes; without it the string would end after the third
                            // character.
                            return bmp;
                        },
                        false, "only PNG and JPEG are read"}),
    [](const auto& info) { return info.param.name; });

// A progressive JPEG is read scan by scan; the scan past the bound ends the decode, at the default bound
// and at one of the caller's.
struct ScanCase {
    int scans;
    // Passed to the decode as its limit. A picture with exactly this many scans must still decode.
    int maxScans;
    bool decodes;
};

class JpegScanBoundTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(JpegScanBoundTest, DecodesUpToTheBoundAndRefusesPastIt) {
    const std::string jpeg = testing::progressiveJpeg(24, 8, GetParam().scans);
    // Makes sure the generated picture really has the wanted number of scans, as a case at the
    // edge of the bound would otherwise prove nothing.
    ASSERT_EQ(testing::scanCount(jpeg), GetParam().scans);

    const auto texture = decodeImage(testing::asBytes(jpeg), {.maxJpegScans = GetParam().maxScans});

    if (GetParam().decodes) {
        ASSERT_TRUE(texture.ok()) << texture.error();
        EXPECT_EQ(texture.value().width, 24);
        EXPECT_EQ(texture.value().height, 8);
        EXPECT_EQ(texture.value().format, engine::PixelFormat::RGB8);
    } else {
        // Compares the whole text, which names the limit in force and not the number of scans
        // found: 13 scans under a limit of 12 report "more than 12 scans".
        EXPECT_EQ(texture.error(), "The JPEG image holds more than " + std::to_string(GetParam().maxScans) +
                                       " scans, more than a picture needs; it is not decoded");
    }
}

// The pairs sit on both sides of each bound: 12 of 12 and 1000 of 1000 decode, 13 of 12 and 1001
// of 1000 do not. The case 10 of 1 shows that a low limit refuses a picture the larger one
// accepts.
INSTANTIATE_TEST_SUITE_P(Scans, JpegScanBoundTest,
                         ::testing::Values(ScanCase{10, 1000, true}, ScanCase{1000, 1000, true},
                                           ScanCase{1001, 1000, false}, ScanCase{12, 12, true},
                                           ScanCase{13, 12, false}, ScanCase{10, 1, false}),
                         [](const auto& info) {
                             // Builds names such as "12of12"; both numbers are needed, as 10 scans
                             // occur under two limits and names must be unique.
                             return std::to_string(info.param.scans) + "of" +
                                    std::to_string(info.param.maxScans);
                         });

TEST(DecodeJpegTest, AStopRequestedEndsTheDecode) {
    std::stop_source stop;
    // Requested before the decode starts, so the outcome does not depend on timing. The picture
    // has just 10 scans, which leaves the stop as the reason for the error.
    stop.request_stop();

    const auto texture =
        decodeImage(testing::asBytes(testing::progressiveJpeg(16, 16, 10)), {}, stop.get_token());

    EXPECT_EQ(texture.error(), "The decode of the image was stopped");
}

TEST(DecodeJpegTest, ACutJpegIsAnErrorWithLibjpegsText) {
    const std::string jpeg = fixture("photo.jpg");

    EXPECT_THAT(decodeImage(testing::asBytes(jpeg.substr(0, 40))).error(),
                HasSubstr("The data is not an image: "));
    // Three bytes hold hardly more than the JPEG start marker, so this cut falls before any
    // picture data or size.
    EXPECT_THAT(decodeImage(testing::asBytes(jpeg.substr(0, 3))).error(),
                HasSubstr("The data is not an image: "));
}

TEST(EncodePngTest, RoundTripsEveryPixel) {
    for (const auto format : {engine::PixelFormat::RGBA8, engine::PixelFormat::RGB8}) {
        engine::Texture texture{.name = "capture", .width = 3, .height = 2, .format = format, .pixels = {}};
        // The step of 13 gives every byte of the texture its own value, so swapped channels or
        // pixels show up. RGBA8 has 24 bytes, and the last, 23 * 13 = 299, wraps to 43 in the
        // cast.
        for (int i = 0; i < 3 * 2 * bytesPerPixel(format); ++i)
            texture.pixels.push_back(static_cast<std::uint8_t>(i * 13));

        const auto png = encodePng(texture);
        const auto decoded = decodeImage(png);

        ASSERT_TRUE(decoded.ok()) << decoded.error();
        EXPECT_EQ(decoded.value().width, 3);
        EXPECT_EQ(decoded.value().height, 2);
        // The format must survive too: an RGB8 texture may not come back with an alpha channel.
        EXPECT_EQ(decoded.value().format, format);
        EXPECT_EQ(decoded.value().pixels, texture.pixels);
    }
}

TEST(EncodePngTest, GivesNothingForATextureWithoutItsPixels) {
    const engine::Texture empty;
    // A size of 4 x 4 in RGB8 needs 48 bytes and only 3 are there. The encoder must notice this
    // before it reads the pixels, and reports it by an empty result, as it has no error text.
    const engine::Texture partial{
        .name = "", .width = 4, .height = 4, .format = engine::PixelFormat::RGB8, .pixels = {1, 2, 3}};

    EXPECT_TRUE(encodePng(empty).empty());
    EXPECT_TRUE(encodePng(partial).empty());
}

}  // namespace
}  // namespace media
