/*
 * Checks texture copying, conversion and scaling on tiny pictures whose pixels can be worked out
 * by hand, and then the engine's screen capture. A table pairs each operation with the whole
 * texture it should give, and the results are compared exactly, field by field. The capture tests
 * use a 3 x 2 screen and expect RGB8 at that size whether a composer is missing, answers properly
 * or answers with another size.
 */
#include "platform/engine/texture.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/engine.h"

namespace engine {
namespace {

// Gives each texture the same name, so comparing names in the table also checks that an operation
// carries the name over.
Texture texture(int width, int height, PixelFormat format, std::vector<std::uint8_t> pixels) {
    return {"card", width, height, format, std::move(pixels)};
}

struct TextureCase {
    const char* what;
    // A function and not a finished texture, so the operation runs when its case is checked and a
    // failure is reported under that case.
    std::function<Texture()> make;
    Texture expected;
};

TEST(TextureTest, CopiesConvertsAndScales) {
    constexpr auto RGB = PixelFormat::RGB8;
    constexpr auto RGBA = PixelFormat::RGBA8;
    const Texture rgb = texture(2, 1, RGB, {10, 20, 30, 40, 50, 60});
    // Alpha values of 7 and 8 tell a kept alpha channel apart from one filled in with 255.
    const Texture rgba = texture(2, 1, RGBA, {10, 20, 30, 7, 40, 50, 60, 8});
    // A 4 x 2 picture whose 2 x 2 blocks average to 10 and 30 (red), 100 (green), 200 (blue).
    const Texture blocks = texture(4, 2, RGB, {0,  100, 200, 20, 100, 200, 20, 100, 200, 40, 100, 200,
                                               20, 100, 200, 0,  100, 200, 40, 100, 200, 20, 100, 200});
    // Scaling to fit brings the longer side to the limit and keeps the aspect: 20 x 60 within 6
    // gives 2 x 6. For 300 x 1 within 30 the height would be 0.1 and is held at 1. A limit of 0
    // counts as 1, so the two pixels average to 25, 35, 45.
    const TextureCase cases[] = {
        {"duplicate of RGB8 gains opaque alpha", [&] { return duplicateTexture(rgb); },
         texture(2, 1, RGBA, {10, 20, 30, 255, 40, 50, 60, 255})},
        {"duplicate of RGBA8 keeps alpha", [&] { return duplicateTexture(rgba); }, rgba},
        {"without alpha drops it", [&] { return withoutAlpha(rgba); }, rgb},
        {"without alpha of RGB8 is a copy", [&] { return withoutAlpha(rgb); }, rgb},
        {"halving averages each 2 x 2 block", [&] { return scaledToFit(blocks, 2); },
         texture(2, 1, RGB, {10, 100, 200, 30, 100, 200})},
        {"a picture that fits is unchanged", [&] { return scaledToFit(blocks, 4); }, blocks},
        {"wide and thin keeps at least one row",
         [&] { return scaledToFit(texture(300, 1, RGBA, std::vector<std::uint8_t>(1200, 9)), 30); },
         texture(30, 1, RGBA, std::vector<std::uint8_t>(120, 9))},
        {"tall keeps its aspect",
         [&] { return scaledToFit(texture(20, 60, RGB, std::vector<std::uint8_t>(3600, 5)), 6); },
         texture(2, 6, RGB, std::vector<std::uint8_t>(36, 5))},
        {"a side below 1 is taken as 1", [&] { return scaledToFit(rgb, 0); },
         texture(1, 1, RGB, {25, 35, 45})},
        {"enlarging interpolates between pixel centres and clamps at the edges",
         [] {
             // The centres of the four new pixels fall at -0.25, 0.25, 0.75 and 1.25 in the old
             // row. The outer two are clamped to 0 and 255; the inner two give 63.75 and 191.25,
             // rounded to 64 and 191.
             return scaledTo(texture(2, 1, PixelFormat::RGB8, {0, 0, 0, 255, 255, 255}), 4, 1);
         },
         texture(4, 1, RGB, {0, 0, 0, 64, 64, 64, 191, 191, 191, 255, 255, 255})},
    };
    for (const auto& c : cases) {
        const Texture made = c.make();
        EXPECT_EQ(made.name, c.expected.name) << c.what;
        EXPECT_EQ(made.width, c.expected.width) << c.what;
        EXPECT_EQ(made.height, c.expected.height) << c.what;
        EXPECT_EQ(made.format, c.expected.format) << c.what;
        EXPECT_EQ(made.pixels, c.expected.pixels) << c.what;
    }
}

class ScreenCaptureTest : public ::testing::Test {
  protected:
    ScreenCaptureTest() {
        engine_.screen().width = 3;
        engine_.screen().height = 2;
    }
    Engine engine_;
};

TEST_F(ScreenCaptureTest, ShowsPlainGreyWithoutAComposer) {
    const Texture screen = engine_.captureScreen();
    EXPECT_EQ(screen.width, 3);
    EXPECT_EQ(screen.height, 2);
    EXPECT_EQ(screen.format, PixelFormat::RGB8);
    // Six pixels of three bytes each, all mid-grey.
    EXPECT_EQ(screen.pixels, std::vector<std::uint8_t>(18, 128));
}

TEST_F(ScreenCaptureTest, ReadsTheComposerAtTheScreensSizeWithoutAlpha) {
    std::vector<std::pair<int, int>> asked;
    engine_.setScreenComposer([&asked](int width, int height) {
        asked.emplace_back(width, height);
        Texture composed{"", width, height, PixelFormat::RGBA8, {}};
        // Red carries the pixel's index, so a wrong order would show. Alpha is 0 throughout, yet
        // the colours must come through unchanged: the channel is dropped, not blended.
        for (int i = 0; i < width * height; ++i)
            composed.pixels.insert(composed.pixels.end(), {std::uint8_t(i), 1, 2, 0});
        return composed;
    });
    const Texture screen = engine_.captureScreen();
    // The composer is asked once, with the screen's own size.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>>{{3, 2}}));
    EXPECT_EQ(screen.format, PixelFormat::RGB8);
    EXPECT_EQ(screen.pixels,
              (std::vector<std::uint8_t>{0, 1, 2, 1, 1, 2, 2, 1, 2, 3, 1, 2, 4, 1, 2, 5, 1, 2}));
}

TEST_F(ScreenCaptureTest, AComposerAnsweringAnotherSizeGivesGreyAtTheScreensSize) {
    engine_.setScreenComposer([](int width, int height) {
        // The answer is well formed but twice as wide, and black, so grey pixels in the result
        // cannot have come from it.
        return Texture{"", width * 2, height, PixelFormat::RGB8,
                       std::vector<std::uint8_t>(static_cast<std::size_t>(width * 2 * height * 3), 0)};
    });
    const Texture screen = engine_.captureScreen();
    EXPECT_EQ(screen.width, 3);
    EXPECT_EQ(screen.height, 2);
    EXPECT_EQ(screen.pixels, std::vector<std::uint8_t>(18, 128));
}

}  // namespace
}  // namespace engine
