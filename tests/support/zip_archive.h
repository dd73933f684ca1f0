/*
 * Builds a zip archive into a string and reads one back into a map, over libzip buffer sources
 * instead of files. In both directions a smart pointer holds the source and another the archive,
 * and each needs a reference of its own. The archive is declared after the source, so on an error
 * it is discarded first. Failures surface as std::runtime_error.
 */
#pragma once

#include <zip.h>

#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

// Zip archives made and read in memory with libzip, for tests of what downloads and serves them.
namespace testsupport {

using ZipEntries = std::vector<std::pair<std::string, std::string>>;  // name, content; in archive order

namespace detail {

// Gives up one reference; libzip destroys the source when the last one goes.
struct ZipSourceDeleter {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
// Discarding closes the archive without writing changes, which suits both an abandoned build and
// plain reading.
struct ZipDeleter {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
using ZipSource = std::unique_ptr<zip_source_t, ZipSourceDeleter>;

inline std::string readSource(zip_source_t* source) {
    zip_stat_t stat;
    if (zip_source_stat(source, &stat) < 0 || zip_source_open(source) < 0) {
        throw std::runtime_error("zip buffer cannot be read");
    }
    std::string bytes(stat.size, '\0');
    // One read has to deliver the whole buffer: a short count or the -1 of an error differs from
    // the size and throws below.
    const zip_int64_t read = zip_source_read(source, bytes.data(), bytes.size());
    zip_source_close(source);
    if (read != static_cast<zip_int64_t>(bytes.size())) {
        throw std::runtime_error("zip buffer read short");
    }
    return bytes;
}

}  // namespace detail

inline std::string zipArchive(const ZipEntries& entries) {
    zip_error_t error;
    zip_error_init(&error);
    detail::ZipSource buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    std::unique_ptr<zip_t, detail::ZipDeleter> archive(
        zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
    zip_error_fini(&error);
    if (!archive) {
        throw std::runtime_error("zip archive cannot be opened");
    }
    // A successful open hands the source's only reference to the archive. This second one keeps
    // the buffer readable after zip_close and balances the two releases; it must follow the check,
    // as a failed open takes no reference.
    zip_source_keep(buffer.get());
    for (const auto& [name, content] : entries) {
        // The final 0 leaves the bytes with the caller and libzip does not copy them, so `entries`
        // must stay unchanged until zip_close has compressed them.
        zip_source_t* entry = zip_source_buffer(archive.get(), content.data(), content.size(), 0);
        if (entry == nullptr || zip_file_add(archive.get(), name.c_str(), entry, ZIP_FL_ENC_UTF_8) < 0) {
            // zip_file_add takes the source over only when it succeeds; freeing a null one does
            // nothing.
            zip_source_free(entry);
            throw std::runtime_error("zip entry cannot be added: " + name);
        }
    }
    if (zip_close(archive.get()) < 0) {
        throw std::runtime_error("zip archive cannot be written");
    }
    static_cast<void>(archive.release());  // zip_close freed it
    return detail::readSource(buffer.get());
}

// Every entry's content by name; throws when the bytes are no zip archive.
inline std::map<std::string, std::string> unzipArchive(const std::string& bytes) {
    zip_error_t error;
    zip_error_init(&error);
    detail::ZipSource source(zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error));
    std::unique_ptr<zip_t, detail::ZipDeleter> archive(
        zip_open_from_source(source.get(), ZIP_RDONLY, &error));
    zip_error_fini(&error);
    if (!archive) {
        throw std::runtime_error("not a zip archive");
    }
    zip_source_keep(source.get());
    std::map<std::string, std::string> entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive.get(), 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive.get(), i, 0, &stat);
        std::string content(stat.size, '\0');
        zip_file_t* file = zip_fopen_index(archive.get(), i, 0);
        // The -1 of a failed open equals no size, so even an entry of size 0 throws when it cannot
        // be opened.
        const zip_int64_t read = file ? zip_fread(file, content.data(), content.size()) : -1;
        if (file) zip_fclose(file);
        if (read != static_cast<zip_int64_t>(content.size())) {
            throw std::runtime_error(std::string("zip entry cannot be read: ") + stat.name);
        }
        // emplace keeps the first entry should a name occur twice.
        entries.emplace(stat.name, std::move(content));
    }
    return entries;
}

}  // namespace testsupport
