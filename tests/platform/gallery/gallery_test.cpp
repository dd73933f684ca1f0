/*
 * Drives a Gallery through picking, loading and saving images, with the calls to pump() under the
 * tests' control. In the picking tests GalleryTest ties the pump to engine frames: open() returns
 * the permission, supply() plays the user, and frame() brings the answer into a shared journal.
 * The loading tests have no engine and pump through finish() until the worker's outcome arrives.
 * The saving tests call a const Gallery and get the result directly, with no pump in between.
 */
#include "platform/gallery/gallery.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/media/decode.h"
#include "platform/media/progressive_jpeg.h"
#include "support/temp_folder.h"

namespace gallery {
namespace {

using ::testing::HasSubstr;
using Path = std::filesystem::path;
using Delivered = std::vector<std::optional<Path>>;

// Built from a macro that must expand to a string literal naming the test data folder.
const Path kMedia = Path(BRIVANTA_TEST_DATA) / "media";

// A component that opens the gallery's picker and notes what comes back, in a journal that outlives it.
class Opener : public engine::Component {
  public:
    // The component passes itself as the owner of the request, while the callback holds the
    // journal by shared pointer and does not touch the component. The returned permission comes
    // before any path does.
    Permission open(Gallery& gallery, std::shared_ptr<Delivered> journal) {
        return gallery.pickImage(*this, "Select a PNG image", "image/png",
                                 [journal](const std::optional<Path>& path) { journal->push_back(path); });
    }
};

using testsupport::TempFolder;

// The temporary stream is closed at the end of the statement, so the bytes are in the file when
// the function returns.
void writeFile(const Path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string; the second, default iterator marks the
// end of the stream.
std::string readFile(const Path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Failure is recorded with EXPECT, since ASSERT cannot be used in a function that returns a value;
// the caller goes on with an empty texture and its own comparisons then fail as well.
engine::Texture decodeFile(const Path& file) {
    const std::string bytes = readFile(file);
    auto decoded = media::decodeImage({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    EXPECT_TRUE(decoded.ok()) << decoded.error();
    return decoded.ok() ? decoded.value() : engine::Texture{};
}

// Pumps the gallery, as the frames do, until the load's outcome is handed over; bounded by a generous
// time, so a load that never ends fails the test.
const media::ImageDecode& finish(Gallery& gallery, const media::ImageDecode& load) {
    // A steady clock, so that a change of the system time neither shortens nor stretches the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!load.done() && std::chrono::steady_clock::now() < deadline) {
        gallery.pump();
        // Asked again after the pump, so that no sleep follows the pump that delivered the
        // outcome.
        if (!load.done()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_TRUE(load.done());
    // Refers to the caller's own load, which lets a check be chained onto the call; the argument
    // must outlive that use.
    return load;
}

// A picture whose every pixel differs from its neighbours.
engine::Texture pattern(int width, int height, engine::PixelFormat format) {
    engine::Texture texture{"pattern", width, height, format, {}};
    const int channels = engine::bytesPerPixel(format);
    // Steps of 37 modulo 251 give 0, 37, 74 and so on up to 222, then 8, and fit in a byte. As 251
    // is prime, a value comes back after 251 bytes, so swapped channels or shifted rows show up in
    // a comparison.
    for (int i = 0; i < width * height * channels; ++i) texture.pixels.push_back(std::uint8_t(i * 37 % 251));
    return texture;
}

// An engine whose scene holds one Opener, pumping the gallery at the start of every frame.
class GalleryTest : public ::testing::Test {
  protected:
    GalleryTest() {
        engine_.addPump([this] { gallery_.pump(); });
        engine_.registerScene("Picking",
                              [](engine::Scene& scene) { scene.addObject("Card").addComponent<Opener>(); });
        // An empty scene: switching to it takes the Opener away and puts none in its place.
        engine_.registerScene("Elsewhere", [](engine::Scene&) {});
        // The scenes have to be registered before one is loaded by name. The tick then lets a
        // frame pass before the test's own steps.
        engine_.loadSceneNow("Picking");
        engine_.tick(kFrame);
    }
    // Looked up anew on each call, because loading "Picking" again creates another Opener. The
    // results are dereferenced unchecked, so that scene must be the active one.
    Opener& opener() { return *engine_.activeScene()->find("Card")->component<Opener>(); }
    Permission open() { return opener().open(gallery_, journal_); }
    void frame() { engine_.tick(kFrame); }

    static constexpr double kFrame = 1.0 / 30;
    TempFolder folder_;
    // Members are destroyed in reverse order, so the engine, whose pump refers to this gallery,
    // goes first. folder_ stands above because its path is used here.
    Gallery gallery_{folder_.path(), 4096};
    engine::Engine engine_;
    std::shared_ptr<Delivered> journal_ = std::make_shared<Delivered>();
};

struct PickCase {
    const char* what;
    Choice choice;
    // Tells whether the choice is already waiting when the picker opens, or answers a picker that
    // is open.
    bool suppliedFirst;
    Permission permission;
    std::optional<Path> delivered;  // relative: in the gallery folder
};

TEST_F(GalleryTest, AnswersThePermissionAtOnceAndThePathInALaterFrame) {
    // A refusal shows the difference in timing: waiting beforehand, it makes open() return Denied;
    // given to an open picker, it comes too late for that, so the permission stays Granted and the
    // refusal arrives as an empty path.
    const PickCase cases[] = {
        {"file supplied first", ChooseFile{"album/a.png"}, true, Permission::Granted, Path("album/a.png")},
        {"file supplied later", ChooseFile{"b.png"}, false, Permission::Granted, Path("b.png")},
        {"absolute file", ChooseFile{"/pictures/c.png"}, false, Permission::Granted, Path("/pictures/c.png")},
        {"cancel supplied first", CancelPick{}, true, Permission::Granted, std::nullopt},
        {"cancel supplied later", CancelPick{}, false, Permission::Granted, std::nullopt},
        {"refusal supplied first", DenyPermission{}, true, Permission::Denied, std::nullopt},
        {"refusal of an open picker", DenyPermission{}, false, Permission::Granted, std::nullopt},
    };
    for (const auto& c : cases) {
        // One gallery serves all the cases, so each must end with nothing pending and no choice
        // left over for the next.
        journal_->clear();
        if (c.suppliedFirst) gallery_.supply(c.choice);
        EXPECT_EQ(open(), c.permission) << c.what;
        if (!c.suppliedFirst) {
            EXPECT_TRUE(gallery_.pickerOpen()) << c.what;
            EXPECT_EQ(gallery_.pending(), 0u) << c.what << ": an open picker waits for the user";
            // A whole frame passes without an answer, and must deliver nothing.
            frame();
            EXPECT_TRUE(journal_->empty()) << c.what;
            gallery_.supply(c.choice);
        }
        EXPECT_FALSE(gallery_.pickerOpen()) << c.what;
        // Both orders meet here: the answer is fixed and counts as pending until the next frame
        // pumps it out.
        EXPECT_EQ(gallery_.pending(), 1u) << c.what;
        EXPECT_TRUE(journal_->empty()) << c.what << ": nothing comes in the frame of the answer";
        frame();
        // Joining an absolute path replaces the left side, so "/pictures/c.png" is expected
        // unchanged while "b.png" lands in the gallery folder.
        const std::optional<Path> expected =
            c.delivered ? std::optional(folder_.path() / *c.delivered) : std::nullopt;
        EXPECT_EQ(*journal_, Delivered{expected}) << c.what;
        EXPECT_EQ(gallery_.pending(), 0u) << c.what;
        frame();
        EXPECT_EQ(journal_->size(), 1u) << c.what << ": delivered once";
    }
}

TEST_F(GalleryTest, AnOwnerGoneBeforeDeliveryHearsNothing) {
    gallery_.supply(ChooseFile{"a.png"});
    open();
    // Replaces the scene without a frame in between, so the owner disappears while its answer is
    // still pending. The count falls to zero before any pump.
    engine_.loadSceneNow("Elsewhere");
    EXPECT_EQ(gallery_.pending(), 0u);
    frame();
    EXPECT_TRUE(journal_->empty());
}

TEST_F(GalleryTest, AChoiceForAPickerWhoseOwnerIsGoneWaitsForTheNext) {
    open();
    // Loading the same scene again still destroys the first Opener, which closes its picker.
    engine_.loadSceneNow("Picking");
    EXPECT_FALSE(gallery_.pickerOpen());
    // With no picker open the choice is kept: the next frame delivers nothing, and the second
    // Opener's request takes it.
    gallery_.supply(ChooseFile{"a.png"});
    frame();
    EXPECT_TRUE(journal_->empty());
    EXPECT_EQ(open(), Permission::Granted);
    frame();
    EXPECT_EQ(*journal_, Delivered{folder_.path() / "a.png"});
}

TEST_F(GalleryTest, OpeningAPickerCancelsTheOneStillOpen) {
    open();
    open();
    gallery_.supply(ChooseFile{"a.png"});
    frame();
    // One frame delivers both answers, the older request first: an empty path for the replaced
    // picker, then the chosen file.
    EXPECT_EQ(*journal_, (Delivered{std::nullopt, folder_.path() / "a.png"}));
}

struct LoadCase {
    Path file;
    int maxTextureSize;
    // The size expected after any scaling, not the size stored in the file.
    int width, height;
};

TEST(GalleryLoadTest, LoadsWithTheDownloadsDecoderAndScalesDownToTheLargestTexture) {
    TempFolder folder;
    writeFile(folder.path() / "wide.png", [] {
        const auto png = media::encodePng(pattern(40, 10, engine::PixelFormat::RGBA8));
        return std::string(png.begin(), png.end());
    }());
    // With a limit of 8, the 40 x 10 picture shrinks by 8/40, a fifth, to 8 x 2; with 4096 it
    // keeps its size.
    const LoadCase cases[] = {
        {kMedia / "picture.png", 4096, 16, 16},
        {kMedia / "photo.jpg", 16, 16, 16},
        {folder.path() / "wide.png", 4096, 40, 10},
        {folder.path() / "wide.png", 8, 8, 2},
    };
    for (const auto& c : cases) {
        Gallery gallery(folder.path(), c.maxTextureSize);
        const auto load = gallery.loadImage(c.file);
        finish(gallery, load);
        ASSERT_FALSE(load.failed()) << c.file << ": " << load.error();
        const engine::Texture& texture = *load.texture();
        EXPECT_EQ(texture.name, c.file.filename().string());
        EXPECT_EQ(texture.width, c.width) << c.file;
        EXPECT_EQ(texture.height, c.height) << c.file;
        // The expected pixels come from the same decoder and scaledToFit, so the test shows that
        // loading agrees with both, and not what scaling itself ought to yield.
        const engine::Texture decoded = decodeFile(c.file);
        EXPECT_EQ(texture.format, decoded.format) << c.file;
        EXPECT_EQ(texture.pixels, engine::scaledToFit(decoded, c.maxTextureSize).pixels) << c.file;
    }
}

// The file is read and decoded on the gallery's worker: the texture is handed over only in a pump, and
// until then the load counts as pending.
TEST(GalleryLoadTest, HandsThePictureOverInAPumpAfterTheLoadBegan) {
    TempFolder folder;
    Gallery gallery(folder.path(), 4096);
    const auto load = gallery.loadImage(kMedia / "picture.png");
    // Leaves the worker time to finish, so that an outcome handed over without a pump would be
    // noticed. A slower worker cannot make the check below fail.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    EXPECT_FALSE(load.done()) << "handed over only in a pump";
    EXPECT_EQ(gallery.pending(), 1u);
    ASSERT_FALSE(finish(gallery, load).failed()) << load.error();
    EXPECT_EQ(load.texture()->width, 16);
    EXPECT_EQ(gallery.pending(), 0u);

    {
        // The inner scope destroys the handle, which alone takes the load out of the pending
        // count; no pump runs in between.
        const auto dropped = gallery.loadImage(kMedia / "picture.png");
        EXPECT_EQ(gallery.pending(), 1u);
    }
    EXPECT_EQ(gallery.pending(), 0u) << "a dropped load is not waited for";
}

// The bytes of a PNG file that stops after its header: no pixel could be decoded from it.
std::string pngHeaderOnly(std::uint32_t width, std::uint32_t height) {
    // The explicit length keeps the zero bytes: eight of signature, four for the chunk length of
    // 13, and four for the chunk type.
    std::string bytes("\x89PNG\r\n\x1A\n\0\0\0\x0DIHDR", 16);
    // PNG stores numbers with the highest byte first: 16385 is 0x4001 and becomes 00 00 40 01.
    for (const std::uint32_t side : {width, height})
        for (int shift = 24; shift >= 0; shift -= 8) bytes += char((side >> shift) & 0xFF);
    // Bit depth 8, colour type 2 (RGB), then three zero bytes for compression, filter and
    // interlacing complete the 13 bytes; four zeros stand in the checksum's place.
    bytes += std::string("\x08\x02\0\0\0", 5) + std::string(4, '\0');
    return bytes;
}

TEST(GalleryLoadTest, RefusesFilesThatAreNotPicturesOrTooLargeNamingThem) {
    TempFolder folder;
    // A side of 16385 is refused even beside a side of 1. The total counts too: 8193 x 8192 is
    // 67,117,056 pixels and refused for its size, while 8192 x 8192, with 67,108,864, gets the
    // general loading message instead. The last file holds 21 scans, one more than the gallery
    // below accepts.
    const struct {
        const char* name;
        std::string bytes;
        std::string reason;
    } cases[] = {
        {"notes.txt", "these are words", "is not a PNG or JPEG image"},
        {"wide.png", pngHeaderOnly(16385, 1), "is too large to load: 16385 x 1 pixels"},
        {"tall.png", pngHeaderOnly(1, 16385), "is too large to load: 1 x 16385 pixels"},
        {"huge.png", pngHeaderOnly(8193, 8192), "is too large to load: 8193 x 8192 pixels"},
        {"cut.png", pngHeaderOnly(8192, 8192), "Cannot load the image file"},
        {"scans.jpg", media::testing::progressiveJpeg(16, 16, 21),
         "Cannot load the image file " + (folder.path() / "scans.jpg").string() +
             ": The JPEG image holds more than 20 scans"},
    };
    Gallery gallery(folder.path(), 4096, {.maxJpegScans = 20});
    for (const auto& c : cases) {
        const Path file = folder.path() / c.name;
        writeFile(file, c.bytes);
        const auto load = gallery.loadImage(file);
        ASSERT_TRUE(finish(gallery, load).failed()) << c.name;
        EXPECT_EQ(load.texture(), nullptr) << c.name;
        EXPECT_THAT(load.error(), HasSubstr(file.string())) << c.name;
        EXPECT_THAT(load.error(), HasSubstr(c.reason)) << c.name;
    }
    // An unreadable file is reported through the load like the others, but with a message of its
    // own.
    const auto missing = gallery.loadImage(folder.path() / "missing.png");
    EXPECT_THAT(finish(gallery, missing).error(),
                HasSubstr("Cannot read the image file " + (folder.path() / "missing.png").string()));
}

TEST(GallerySaveTest, SavesAPngIntoTheAlbumThatDecodesBackEqual) {
    TempFolder folder;
    // The test does not create "pictures", so the gallery has to make it along with the album.
    const Gallery gallery(folder.path() / "pictures", 4096);
    for (const auto format : {engine::PixelFormat::RGB8, engine::PixelFormat::RGBA8}) {
        // A row of five RGB8 pixels takes 15 bytes, so padding to a multiple of four would show.
        // Both rounds use the same file name, so the second save has to replace the first file.
        const engine::Texture picture = pattern(5, 3, format);
        const auto saved = gallery.saveToAlbum(picture, "capturas de pantalla Brivanta", "Screenshot1.png");
        ASSERT_TRUE(saved.ok()) << saved.error();
        EXPECT_EQ(saved.value(), folder.path() / "pictures/capturas de pantalla Brivanta/Screenshot1.png");
        const engine::Texture back = decodeFile(saved.value());
        EXPECT_EQ(back.width, 5);
        EXPECT_EQ(back.height, 3);
        EXPECT_EQ(back.format, format);
        EXPECT_EQ(back.pixels, picture.pixels);
    }
}

TEST(GallerySaveTest, RefusesNamesThatLeaveTheAlbumAndWritesNothing) {
    TempFolder folder;
    const Gallery gallery(folder.path(), 4096);
    const engine::Texture picture = pattern(2, 2, engine::PixelFormat::RGB8);
    // Names are refused as they stand, with the offending one quoted in the message, rather than
    // changed into something usable.
    const struct {
        const char* album;
        const char* fileName;
        const char* error;
    } cases[] = {
        {"album", "../up.png", "Not a plain file name: \"../up.png\""},
        {"album", "a/b.png", "Not a plain file name: \"a/b.png\""},
        {"album", "", "Not a plain file name: \"\""},
        {"..", "a.png", "Not a plain album name: \"..\""},
        {"one/two", "a.png", "Not a plain album name: \"one/two\""},
    };
    for (const auto& c : cases) {
        const auto saved = gallery.saveToAlbum(picture, c.album, c.fileName);
        EXPECT_EQ(saved.error(), c.error);
    }
    // A 2 x 2 RGB8 picture needs 12 bytes and this one has none.
    EXPECT_THAT(
        gallery.saveToAlbum(engine::Texture{"empty", 2, 2, engine::PixelFormat::RGB8, {}}, "album", "a.png")
            .error(),
        HasSubstr("holds no pixels"));
    EXPECT_THAT(Gallery({}, 4096).saveToAlbum(picture, "album", "a.png").error(), HasSubstr("no folder"));
    // Also rules out an empty "album" folder left behind by a refused save.
    EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

}  // namespace
}  // namespace gallery
