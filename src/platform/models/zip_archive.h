#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/models/model_loader.h"
#include "platform/text/result.h"

struct zip;

namespace models {

struct ZipEntry {
    std::string name;  // as stored, never re-encoded
    std::uint64_t size = 0;
    bool directory = false;
};

// A zip archive read in memory with libzip. Opening checks every entry before any is used: names that
// would leave the archive's folder, symbolic links, encrypted entries and archives past the limits are
// refused, with the entry named in the error. Nothing is ever written.
class ZipArchive {
  public:
    static text::Result<ZipArchive> open(std::vector<std::uint8_t> bytes, const ArchiveLimits& limits);

    const std::vector<ZipEntry>& entries() const { return entries_; }
    bool contains(std::string_view name) const;
    // An entry's bytes; an error when no entry has that name or its data does not match its header.
    text::Result<std::vector<std::uint8_t>> read(std::string_view name) const;

  private:
    struct Closer {
        void operator()(zip* archive) const;
    };

    ZipArchive(std::unique_ptr<std::vector<std::uint8_t>> bytes, std::unique_ptr<zip, Closer> archive)
        : bytes_(std::move(bytes)), archive_(std::move(archive)) {}

    text::Result<void> checkEntries(const ArchiveLimits& limits);

    std::unique_ptr<std::vector<std::uint8_t>> bytes_;  // libzip reads them in place
    std::unique_ptr<zip, Closer> archive_;
    std::vector<ZipEntry> entries_;
};

// Why an entry's name is refused: empty, absolute, with a backslash, a drive letter, a ".." piece or a
// control character; empty when it is fine.
std::string refusedName(std::string_view name);

}  // namespace models
