#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/text/result.h"

// The app's folders and the file operations it needs. Failures come back as a readable text (the path
// and the system's reason).
namespace files {

// The app-private persistent data folder and the app's data folder, both settings.
struct DataFolders {
    std::filesystem::path privateData;
    std::filesystem::path appData;
};

// Creates the folder and its parents when missing; an existing folder is fine, an existing file is not.
text::Result<void> ensureFolder(const std::filesystem::path& folder);

// Replaces the target's content: the bytes go to a new temporary file in the target's folder, which is
// flushed to disk and then renamed over the target, so a reader sees the old file or the new one and
// never a part. On failure the target is untouched and no temporary file is left behind. The folder
// must exist. A symbolic link at the target is replaced itself, not followed.
text::Result<void> writeFileReplacing(const std::filesystem::path& target,
                                      std::span<const std::uint8_t> bytes);
text::Result<void> writeFileReplacing(const std::filesystem::path& target, std::string_view bytes);

struct StreamCloser {
    void operator()(std::FILE* stream) const { std::fclose(stream); }
};
using Stream = std::unique_ptr<std::FILE, StreamCloser>;

// Opens a file for reading without waiting on it, and refuses it unless it is a regular file: a FIFO,
// a device or a folder would make a read wait for ever or never end ("cannot open PATH: not a regular
// file").
text::Result<Stream> openRegularFile(const std::filesystem::path& file);

// Reads the whole of a regular file (as openRegularFile) of at most `limit` bytes; a larger one is refused
// from its size, or once the bytes read pass the limit ("PATH holds more than N bytes"). `out` is replaced
// only on success.
text::Result<void> readFile(const std::filesystem::path& file, std::string& out,
                            std::uint64_t limit = std::numeric_limits<std::uint64_t>::max());

// Reduces a name from outside (a URL's last piece, a POI name) to one plain file name that stays inside
// whatever folder it is joined to: "/", "\", NUL, control characters and bytes that are not well-formed
// UTF-8 each become "_"; "", "." and ".." become "file"; a name over 255 bytes is cut at a character
// boundary, keeping its extension (from the last ".", when at most 16 bytes).
std::string plainFileName(std::string_view name);

// The path of a file from outside inside `folder`: the folder joined with plainFileName(name).
std::filesystem::path pathInFolder(const std::filesystem::path& folder, std::string_view name);

}  // namespace files
