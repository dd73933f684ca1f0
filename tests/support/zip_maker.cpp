/*
 * Writes the archive with libzip to a randomly numbered file in the temporary folder, reads its
 * bytes back and removes the file.
 */
#include "support/zip_maker.h"

#include <zip.h>

#include <random>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

std::string makeZip(const std::vector<std::pair<std::string, std::string>>& entries) {
    const auto path = std::filesystem::temp_directory_path() /
                      ("brivanta-zip-" + std::to_string(std::random_device{}()) + ".zip");
    int error = 0;
    zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    if (!archive) throw std::runtime_error("cannot create a zip archive");
    for (const auto& [name, bytes] : entries) {
        // libzip reads these bytes only at zip_close, so `entries` must outlive that call.
        zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // A source that was not added still belongs to the caller, and the archive has to be
            // discarded by hand before throwing.
            zip_source_free(source);
            zip_discard(archive);
            throw std::runtime_error("cannot add " + name + " to a zip archive");
        }
    }
    if (zip_close(archive) != 0) {
        // A failed zip_close leaves the archive open, so it still has to be released.
        zip_discard(archive);
        throw std::runtime_error("cannot write a zip archive");
    }
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    in.close();
    std::filesystem::remove(path);
    return bytes.str();
}

}  // namespace testsupport
