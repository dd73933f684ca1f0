/*
 * Matches picker requests with the user's choices, loads pictures through a background decoder and
 * saves textures as PNG files in album folders. A request and a choice may come in either order:
 * the first waits in open_ or waiting_, and once they meet the pick moves to answered_, from where
 * pump() posts its callback to the owner's engine. Loaded pictures are handed over by the same
 * pump(). The picker state has no lock, so pickImage(), supply() and pump() belong on one thread.
 */
#include "platform/gallery/gallery.h"

#include <stb_image.h>

#include <algorithm>
#include <cstdio>
#include <utility>

#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/files/files.h"
#include "platform/media/decode.h"

namespace gallery {

std::string_view permissionName(Permission permission) {
    return permission == Permission::Granted ? "Granted" : "Denied";
}

// One opened picker: whom its answer goes to, and the answer once the user gave it.
struct Gallery::Pick {
    // Held weakly, so a pick does not keep its owner's lifetime token alive; once it expires, the
    // pick is dropped without a callback.
    std::weak_ptr<void> owner;
    engine::Engine* engine;  // the owner's, alive while the owner is
    std::function<void(const std::optional<std::filesystem::path>& path)> picked;
    // Stays empty for a cancel or a refused permission.
    std::optional<std::filesystem::path> path;
};

namespace {

// Pictures a side or in all larger than this are refused from their header: decoding them would take
// more memory than a phone gives one picture (256 MiB in RGBA8).
constexpr int kMaxSide = 16384;
// Needed beside the side limit: 16384 x 8192 passes that one but has 134217728 pixels, twice the
// 67108864 allowed here.
constexpr long long kMaxPixels = 8192LL * 8192LL;

struct ImageSize {
    int width = 0;
    int height = 0;
};

// The picture's size from its header, without decoding a pixel.
text::Result<ImageSize> readHeader(const std::filesystem::path& file) {
    // Opening this way keeps a FIFO or device from blocking the load.
    const auto stream = files::openRegularFile(file);
    if (!stream) return text::failure("Cannot read the image file " + file.string() + ": " + stream.error());
    ImageSize size;
    int components = 0;
    if (!stbi_info_from_file(stream.value().get(), &size.width, &size.height, &components))
        return text::failure("The file " + file.string() + " is not a PNG or JPEG image");
    return size;
}

bool tooLarge(ImageSize size) {
    // Both limits are inclusive, so 8192 x 8192 is still accepted. The product is taken in long
    // long to stay clear of int overflow.
    return size.width > kMaxSide || size.height > kMaxSide ||
           static_cast<long long>(size.width) * size.height > kMaxPixels;
}

// A view into the string's own memory: the string must outlive it and stay unchanged meanwhile.
std::span<const std::uint8_t> asBytes(const std::string& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()};
}

// Plain means that cleaning changes nothing: "Trips" passes, while "a/b" would become "a_b" and an
// empty name "file", so both are refused.
bool isPlainName(std::string_view name) {
    return files::plainFileName(name) == name;
}

}  // namespace

Gallery::Gallery(std::filesystem::path folder, int maxTextureSize, media::ImageLimits limits)
    : folder_(std::move(folder)), maxTextureSize_(maxTextureSize), decoder_(limits) {}

Permission Gallery::pickImage(const engine::Component& owner, [[maybe_unused]] std::string_view title,
                              [[maybe_unused]] std::string_view mimeType,
                              std::function<void(const std::optional<std::filesystem::path>& path)> picked) {
    // The older pick is queued as cancelled before the new one is handled, so its callback is
    // posted first and still runs with no path.
    if (open_) answer(std::exchange(open_, nullptr), CancelPick{});
    auto pick = std::make_shared<Pick>(Pick{owner.lifetime(), &owner.engine(), std::move(picked), {}});
    if (!waiting_) {
        open_ = std::move(pick);
        return Permission::Granted;
    }
    // Taken out of waiting_ so that one choice answers one picker.
    const Choice choice = *std::exchange(waiting_, std::nullopt);
    // A refusal is queued as well, so the callback runs with no path besides the Denied returned
    // here.
    answer(std::move(pick), choice);
    return std::holds_alternative<DenyPermission>(choice) ? Permission::Denied : Permission::Granted;
}

bool Gallery::pickerOpen() const {
    return open_ && !open_->owner.expired();
}

void Gallery::supply(Choice choice) {
    if (pickerOpen()) {
        answer(std::exchange(open_, nullptr), choice);
        return;
    }
    // An open pick whose owner is gone is discarded unanswered, and the choice is kept for the
    // next picker instead of being spent on it.
    open_.reset();
    waiting_ = std::move(choice);
}

void Gallery::answer(std::shared_ptr<Pick> pick, const Choice& choice) {
    // With a gallery folder "/pics", "Trips/a.jpg" becomes "/pics/Trips/a.jpg"; an absolute path
    // is kept as given.
    if (const auto* chosen = std::get_if<ChooseFile>(&choice))
        pick->path = chosen->file.is_absolute() ? chosen->file : folder_ / chosen->file;
    answered_.push_back(std::move(pick));
}

void Gallery::pump() {
    decoder_.pump();
    std::vector<std::shared_ptr<Pick>> due;
    // Emptied before posting, so an answer added during the loop waits for the next pump() and
    // does not disturb the iteration.
    due.swap(answered_);
    for (auto& pick : due) {
        // Must come before the engine pointer is used, since that pointer is valid while the owner
        // lives.
        if (pick->owner.expired()) continue;
        // The lambda shares ownership of the pick, which keeps the callback and path alive after
        // `due` is gone.
        pick->engine->post(pick->owner, [pick] { pick->picked(pick->path); });
    }
}

std::size_t Gallery::pending() const {
    // Skips answers whose owner is gone, matching pump(), which drops them.
    return decoder_.pending() +
           static_cast<std::size_t>(std::count_if(answered_.begin(), answered_.end(),
                                                  [](const auto& pick) { return !pick->owner.expired(); }));
}

namespace {

text::Result<engine::Texture> readImage(const std::filesystem::path& file, int maxTextureSize,
                                        const media::ImageLimits& limits, std::stop_token stop) {
    // The header is checked before the file is read into memory, so an oversized picture costs
    // neither the read nor the decoding.
    const auto size = readHeader(file);
    if (!size) return text::failure(size.error());
    if (tooLarge(size.value()))
        return text::failure("The image " + file.string() +
                             " is too large to load: " + std::to_string(size.value().width) + " x " +
                             std::to_string(size.value().height) + " pixels");
    std::string bytes;
    if (auto read = files::readFile(file, bytes); !read)
        return text::failure("Cannot read the image file " + file.string() + ": " + read.error());
    auto decoded = media::decodeImage(asBytes(bytes), limits, std::move(stop));
    if (!decoded)
        return text::failure("Cannot load the image file " + file.string() + ": " + decoded.error());
    // With a maxTextureSize of 2048, a decoded 8000 x 6000 picture is scaled by 0.256 to 2048 x
    // 1536 below.
    engine::Texture texture = std::move(decoded).value();
    // stb_image cannot decode at a reduced size, so a large picture is decoded whole and then scaled.
    if (std::max(texture.width, texture.height) > maxTextureSize)
        texture = engine::scaledToFit(texture, maxTextureSize);
    // Set last, so it holds for a scaled texture as well as for one kept at its decoded size.
    texture.name = file.filename().string();
    return texture;
}

}  // namespace

media::ImageDecode Gallery::loadImage(const std::filesystem::path& file) {
    // The task captures copies of the path and limits instead of `this`, so it does not touch the
    // gallery from another thread.
    return decoder_.run([file, maxSide = maxTextureSize_, limits = decoder_.limits()](std::stop_token stop) {
        return readImage(file, maxSide, limits, std::move(stop));
    });
}

text::Result<std::filesystem::path> Gallery::saveToAlbum(const engine::Texture& texture,
                                                         std::string_view album,
                                                         std::string_view fileName) const {
    // Without this check the album would be created relative to the working directory.
    if (folder_.empty()) return text::failure("The gallery has no folder to save into");
    // Checked before any path is joined, so the album and file names cannot lead out of the
    // gallery folder through separators or "..".
    if (!isPlainName(album)) return text::failure("Not a plain album name: \"" + std::string(album) + "\"");
    if (!isPlainName(fileName))
        return text::failure("Not a plain file name: \"" + std::string(fileName) + "\"");
    // Encoded before the folder is made, so a picture without pixels leaves no new album behind.
    const auto png = media::encodePng(texture);
    if (png.empty()) return text::failure("The picture \"" + texture.name + "\" holds no pixels to save");
    const auto albumFolder = folder_ / album;
    // The write below needs an existing folder.
    if (auto made = files::ensureFolder(albumFolder); !made) return text::failure(made.error());
    const auto target = albumFolder / fileName;
    // A file of the same name in the album is replaced, and a failed write leaves the old one in
    // place.
    if (auto written = files::writeFileReplacing(target, png); !written)
        return text::failure(written.error());
    return target;
}

}  // namespace gallery
