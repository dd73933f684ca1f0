#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/engine/texture.h"
#include "platform/media/decode.h"
#include "platform/media/image_decoder.h"
#include "platform/text/result.h"

namespace engine {
class Component;
}

namespace gallery {

enum class Permission { Granted, Denied };
// "Granted" or "Denied", as the log names the picker's permission result.
std::string_view permissionName(Permission permission);

// What the user does with an open picker, as the front end or a test supplies it.
struct ChooseFile {
    std::filesystem::path file;
};
struct CancelPick {};
struct DenyPermission {};
using Choice = std::variant<ChooseFile, CancelPick, DenyPermission>;

// The device's gallery: a folder of the user's pictures, with named albums as sub-folders. The picker is
// answered by the front end: its permission result comes at once, the chosen path (or none) in a later
// frame, on the main thread, while the caller lives.
class Gallery {
  public:
    // An empty folder: pictures are picked and loaded by the paths given, and nothing can be saved.
    // Pictures are decoded under `limits`.
    Gallery(std::filesystem::path folder, int maxTextureSize, media::ImageLimits limits = {});

    const std::filesystem::path& folder() const { return folder_; }
    int maxTextureSize() const { return maxTextureSize_; }

    // Opens the picker for one image. A choice supplied before the picker opened answers it at once;
    // otherwise the picker stays open for the next supply(). Denied only when the waiting choice refuses
    // the permission; a refusal supplied to an open picker closes it like a cancel. The callback runs in
    // a frame after the answer, with the chosen path or none, unless `owner` is gone by then. Opening a
    // picker closes one still open as cancelled. The title and MIME type only dress a device's dialog.
    Permission pickImage(const engine::Component& owner, std::string_view title, std::string_view mimeType,
                         std::function<void(const std::optional<std::filesystem::path>& path)> picked);
    // A picker waits for the user; one whose owner is gone counts as closed.
    bool pickerOpen() const;
    // The user's choice: a file (relative to the gallery folder, or absolute), cancel, or a refused
    // permission; it answers the open picker, or waits for the next (replacing a choice waiting already).
    void supply(Choice choice);

    // Reads an image file (PNG or JPEG) into a texture at most maxTextureSize on its longer side, off the
    // main thread: the texture (or the error) is handed over in a later frame, in pump(). The size is read
    // from the file's header before any pixel is decoded, so a picture over 16384 pixels a side or 8192 x
    // 8192 in all is refused unread, and a larger picture is scaled down keeping its aspect ratio; a JPEG
    // past the limits' scans is refused. The texture's name is the file's name. Errors name the file.
    media::ImageDecode loadImage(const std::filesystem::path& file);
    // Writes the texture as PNG into the album (a sub-folder, made when needed) under that file name, and
    // returns the file's path. An album or file name that is not a plain file name is refused.
    text::Result<std::filesystem::path> saveToAlbum(const engine::Texture& texture, std::string_view album,
                                                    std::string_view fileName) const;

    // Hands the answers given so far to their owners' engines, which run the callbacks in this frame,
    // and the pictures loaded since the last pump to their loads; the services run it at the start of
    // every frame.
    void pump();
    // Pickers answered and not delivered yet, and pictures loading. An open picker waits for the user and
    // does not count, so that running frames until nothing is pending ends.
    std::size_t pending() const;

  private:
    struct Pick;
    void answer(std::shared_ptr<Pick> pick, const Choice& choice);
    std::filesystem::path folder_;
    int maxTextureSize_;
    media::ImageDecoder decoder_;
    std::shared_ptr<Pick> open_;
    std::vector<std::shared_ptr<Pick>> answered_;
    std::optional<Choice> waiting_;
};

}  // namespace gallery
