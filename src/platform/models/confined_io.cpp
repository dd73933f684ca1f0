/*
 * Turns the file names a model mentions into paths within its own folder or archive, and reads the
 * files from there. confinedPath() works on the text alone; FolderFiles then resolves the result
 * on disk, while ArchiveFiles looks it up in the archive. ConfinedIOSystem puts these steps behind
 * assimp's interface and hands out streams over bytes already in memory.
 */
#include "platform/models/confined_io.h"

#include <sys/stat.h>
#include <assimp/IOStream.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/files/files.h"
#include "platform/models/zip_archive.h"

namespace models {
namespace {

bool isAbsolute(std::string_view reference) {
    const bool driveLetter = reference.size() >= 2 && reference[1] == ':' &&
                             std::isalpha(static_cast<unsigned char>(reference[0]));
    return driveLetter || (!reference.empty() && reference.front() == '/');
}

// Adds the pieces of a "/"-separated path to `pieces`; false when a ".." climbs above the top.
bool appendPieces(std::string_view path, std::vector<std::string_view>& pieces) {
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view piece = path.substr(0, slash);
        if (piece == "..") {
            // `pieces` may already hold the folder's, which ".." can remove: folder "a/b" with
            // "../t.png" gives "a/t.png", while "../../../t.png" fails here.
            if (pieces.empty()) return false;
            pieces.pop_back();
        } else if (!piece.empty() && piece != ".") {
            pieces.push_back(piece);
        }
        // Without this exit, npos + 1 would wrap to 0, nothing would be removed and the loop would
        // not end.
        if (slash == std::string_view::npos) break;
        path.remove_prefix(slash + 1);
    }
    return true;
}

// A read-only stream over bytes it shares.
class BufferStream final : public Assimp::IOStream {
  public:
    explicit BufferStream(std::shared_ptr<const std::vector<std::uint8_t>> bytes)
        : held_(std::move(bytes)), bytes_(*held_) {}

    size_t Read(void* buffer, size_t size, size_t count) override {
        if (size == 0) return 0;
        // Counts whole items only: with 10 bytes left and a size of 4, two items are read and 2
        // bytes stay. Dividing avoids the overflow that count * size could have.
        const size_t items = std::min(count, (bytes_.size() - position_) / size);
        // An empty file has no data pointer to copy from.
        if (items == 0) return 0;
        std::memcpy(buffer, bytes_.data() + position_, items * size);
        position_ += items * size;
        return items;
    }
    size_t Write(const void*, size_t, size_t) override { return 0; }
    aiReturn Seek(size_t offset, aiOrigin origin) override {
        if (origin == aiOrigin_END) {
            // From the end, the offset counts backwards: 4 in a file of 100 bytes gives position
            // 96.
            if (offset > bytes_.size()) return aiReturn_FAILURE;
            position_ = bytes_.size() - offset;
            return aiReturn_SUCCESS;
        }
        const size_t base = origin == aiOrigin_CUR ? position_ : 0;
        // Compared by subtraction because base + offset could wrap around; position_ never passes
        // the size, so the subtraction cannot.
        if (offset > bytes_.size() - base) return aiReturn_FAILURE;
        position_ = base + offset;
        return aiReturn_SUCCESS;
    }
    size_t Tell() const override { return position_; }
    size_t FileSize() const override { return bytes_.size(); }
    void Flush() override {}

  private:
    // Declared before bytes_, which is bound to the vector it holds. The share keeps an open
    // stream's bytes alive after the IO system has moved on to another file.
    std::shared_ptr<const std::vector<std::uint8_t>> held_;
    const std::vector<std::uint8_t>& bytes_;
    size_t position_ = 0;
};

bool isInside(const std::filesystem::path& path, const std::filesystem::path& folder) {
    // Compares whole path components, so "/m/ab" is not inside "/m/a". Both paths have to be
    // canonical, or a ".." or a link would go unnoticed.
    return std::mismatch(folder.begin(), folder.end(), path.begin(), path.end()).first == folder.end();
}

}  // namespace

std::optional<std::string> confinedPath(std::string_view folder, std::string_view reference) {
    std::string normalised(reference);
    // Done before the absolute check, so a leading backslash counts as a leading "/".
    std::replace(normalised.begin(), normalised.end(), '\\', '/');
    if (normalised.empty() || isAbsolute(normalised)) return std::nullopt;
    // These are views into `folder` and `normalised`, which must stay unchanged until the pieces
    // are joined.
    std::vector<std::string_view> pieces;
    if (!appendPieces(folder, pieces) || !appendPieces(normalised, pieces) || pieces.empty())
        return std::nullopt;
    std::string joined;
    for (const std::string_view piece : pieces) {
        if (!joined.empty()) joined += '/';
        joined += piece;
    }
    // "./C:x" is as much a drive letter as "C:x".
    if (isAbsolute(joined)) return std::nullopt;
    return joined;
}

FolderFiles::FolderFiles(const std::filesystem::path& folder) {
    std::error_code error;
    // On failure canonical() returns an empty path, which resolve() takes as a folder without
    // files.
    folder_ = std::filesystem::canonical(folder, error);
}

std::optional<std::filesystem::path> FolderFiles::resolve(const std::string& path) const {
    if (folder_.empty()) return std::nullopt;
    std::error_code error;
    // Follows links before the inside check, and fails for a path that does not exist.
    std::filesystem::path resolved = std::filesystem::canonical(folder_ / path, error);
    if (error || !isInside(resolved, folder_) || !std::filesystem::is_regular_file(resolved, error))
        return std::nullopt;
    return resolved;
}

std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path) {
    // A FIFO or a device is refused rather than waited on.
    const auto opened = files::openRegularFile(path);
    if (!opened) return std::nullopt;
    std::FILE* stream = opened.value().get();
    struct stat status {};
    if (::fstat(::fileno(stream), &status) != 0) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(status.st_size));
    // Trims the buffer to what was read, in case the file has become shorter since its size was
    // taken.
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), stream));
    if (std::ferror(stream)) return std::nullopt;
    return bytes;
}

std::optional<std::vector<std::uint8_t>> FolderFiles::read(const std::string& path) const {
    const auto resolved = resolve(path);
    if (!resolved) return std::nullopt;
    return readWholeFile(*resolved);
}

bool ArchiveFiles::exists(const std::string& path) const {
    return archive_.contains(path);
}

std::optional<std::vector<std::uint8_t>> ArchiveFiles::read(const std::string& path) const {
    auto bytes = archive_.read(path);
    if (!bytes) return std::nullopt;
    return std::move(bytes).value();
}

bool ConfinedIOSystem::Exists(const char* file) const {
    const auto path = confinedPath("", file);
    return path && files_.exists(*path);
}

Assimp::IOStream* ConfinedIOSystem::Open(const char* file, const char* mode) {
    if (std::strchr(mode, 'w') || std::strchr(mode, 'a') || std::strchr(mode, '+')) return nullptr;
    const auto path = confinedPath("", file);
    if (!path) return nullptr;
    // Tests the pointer, not the bytes, so an empty file counts as kept too. A failed read leaves
    // the previous file in place.
    if (!lastBytes_ || *path != lastPath_) {
        auto bytes = files_.read(*path);
        if (!bytes) return nullptr;
        lastPath_ = *path;
        lastBytes_ = std::make_shared<const std::vector<std::uint8_t>>(std::move(*bytes));
    }
    // Assimp takes the stream and gives it back through Close() or deletes it itself.
    return std::make_unique<BufferStream>(lastBytes_).release();
}

void ConfinedIOSystem::Close(Assimp::IOStream* stream) {
    std::unique_ptr<Assimp::IOStream> closed(stream);
}

}  // namespace models
