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
    Gallery(std::filesystem::path folder, int maxTextureSize);

    const std::filesystem::path& folder() const { return folder_; }
    int maxTextureSize() const { return maxTextureSize_; }

    // Opens the picker for one image. A choice supplied before the picker opened answers it; otherwise the
    // next supply() does. Denied: no path ever comes (the callback gets none in a later frame).
    Permission pickImage(const engine::Component& owner, std::string_view title, std::string_view mimeType,
                         std::function<void(const std::optional<std::filesystem::path>& path)> picked);
    bool pickerOpen() const;
    // The user's choice: a file (relative to the gallery folder, or absolute), cancel, or a refused
    // permission; it answers the open picker, or waits for the next.
    void supply(Choice choice);

    // Reads an image file (PNG or JPEG) into a texture at most maxTextureSize on its longer side: the size
    // is read from the file's header before any pixel is decoded, and a larger picture is scaled down
    // keeping its aspect ratio. The texture's name is the file's name.
    text::Result<engine::TexturePtr> loadImage(const std::filesystem::path& file) const;
    // Writes the texture as PNG into the album (a sub-folder, made when needed) under that file name.
    text::Result<std::filesystem::path> saveToAlbum(const engine::Texture& texture, std::string_view album,
                                                    std::string_view fileName) const;

    // Delivers the picker's answer due this frame; the services run it every frame.
    void pump();
    std::size_t pending() const;

  private:
    struct Pick;
    std::filesystem::path folder_;
    int maxTextureSize_;
    std::shared_ptr<Pick> open_;
    std::vector<std::shared_ptr<Pick>> answered_;
    std::optional<Choice> waiting_;
};

}  // namespace gallery
