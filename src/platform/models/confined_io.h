#pragma once

#include <assimp/IOSystem.hpp>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/models/model_data.h"

namespace models {

class ZipArchive;

// A reference joined to the folder it is relative to, as a "/"-separated path inside the model's
// folder or archive: backslashes read as "/", "." pieces dropped, ".." pieces resolved. None when the
// reference is absolute, starts with a drive letter (once "." pieces are dropped), or climbs above the
// top.
std::optional<std::string> confinedPath(std::string_view folder, std::string_view reference);

// A file's bytes, read in one read of its size; none when it is no regular file or cannot be read.
std::optional<std::vector<std::uint8_t>> readWholeFile(const std::filesystem::path& path);

// The files a model may read: those of its own folder or of its own archive, by confined path.
class ModelFiles {
  public:
    virtual ~ModelFiles() = default;
    virtual bool exists(const std::string& path) const = 0;
    virtual std::optional<std::vector<std::uint8_t>> read(const std::string& path) const = 0;
    virtual TextureOrigin origin() const = 0;
};

// The files under one folder of the disk; a path that resolves (through links too) outside it is missing.
class FolderFiles final : public ModelFiles {
  public:
    explicit FolderFiles(const std::filesystem::path& folder);

    bool exists(const std::string& path) const override { return resolve(path).has_value(); }
    std::optional<std::vector<std::uint8_t>> read(const std::string& path) const override;
    TextureOrigin origin() const override { return TextureOrigin::Folder; }

  private:
    std::optional<std::filesystem::path> resolve(const std::string& path) const;

    std::filesystem::path folder_;  // canonical; empty when the folder does not exist
};

class ArchiveFiles final : public ModelFiles {
  public:
    explicit ArchiveFiles(const ZipArchive& archive) : archive_(archive) {}

    bool exists(const std::string& path) const override;
    std::optional<std::vector<std::uint8_t>> read(const std::string& path) const override;
    TextureOrigin origin() const override { return TextureOrigin::Archive; }

  private:
    const ZipArchive& archive_;
};

// What assimp reads files through: read-only, from the model's files only, each file served from memory.
// A path that leaves them is a missing file. Assimp opens the model file once to tell its format and
// again to read it, so the file opened last is kept and served again without reading it twice.
class ConfinedIOSystem final : public Assimp::IOSystem {
  public:
    explicit ConfinedIOSystem(const ModelFiles& files) : files_(files) {}

    bool Exists(const char* file) const override;
    char getOsSeparator() const override { return '/'; }
    Assimp::IOStream* Open(const char* file, const char* mode) override;
    void Close(Assimp::IOStream* stream) override;

  private:
    const ModelFiles& files_;
    std::string lastPath_;
    std::shared_ptr<const std::vector<std::uint8_t>> lastBytes_;
};

}  // namespace models
