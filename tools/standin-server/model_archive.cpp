#include "model_archive.h"

#include <zip.h>

#include <nlohmann/json.hpp>

#include <fstream>
#include <iterator>
#include <memory>
#include <stdexcept>

#include "platform/text/base64.h"
#include "static_files.h"

namespace standin {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw std::runtime_error("demo model: " + where + ": " + what);
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        fail(file.string(), "cannot be read");
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The image's file among the demo media, by the rule that publishes them: a plain file name only.
fs::path mediaFile(const fs::path& dataDir, const std::string& uri, const std::string& where) {
    const UploadLookup lookup = resolveUpload(dataDir, "/uploads/media/" + uri);
    if (lookup.status != UploadLookup::Status::found) {
        fail(where, "the image \"" + uri + "\" is no file of media/");
    }
    return lookup.file;
}

void embedImage(json& image, const fs::path& dataDir, const std::string& where) {
    const std::string uri = image.is_object() ? image.value("uri", "") : "";
    if (uri.starts_with("data:")) {
        return;
    }
    const fs::path file = mediaFile(dataDir, uri, where);
    image["uri"] = "data:" + contentTypeFor(file) + ";base64," + text::encodeBase64(readFile(file));
}

std::string embeddedImages(const fs::path& gltfFile, const fs::path& dataDir) {
    const std::string where = gltfFile.string();
    json model;
    try {
        model = json::parse(readFile(gltfFile));
    } catch (const json::parse_error& error) {
        fail(where, error.what());
    }
    if (!model.is_object()) {
        fail(where, "not a glTF object");
    }
    const auto images = model.find("images");
    if (images != model.end() && images->is_array()) {
        for (json& image : *images) {
            embedImage(image, dataDir, where);
        }
    }
    return model.dump();
}

struct ArchiveDeleter {
    void operator()(zip_t* archive) const { zip_discard(archive); }
};
struct SourceDeleter {
    void operator()(zip_source_t* source) const { zip_source_free(source); }
};
using Archive = std::unique_ptr<zip_t, ArchiveDeleter>;
using Source = std::unique_ptr<zip_source_t, SourceDeleter>;

[[noreturn]] void failZip(const std::string& what, zip_error_t* error) {
    const std::string reason = zip_error_strerror(error);
    zip_error_fini(error);
    fail("archive", what + ": " + reason);
}

// Writes the archive into a memory buffer that outlives the archive handle, then reads it back.
std::string zipOneEntry(const std::string& entryName, const std::string& content) {
    zip_error_t error;
    zip_error_init(&error);
    Source buffer(zip_source_buffer_create(nullptr, 0, 0, &error));
    if (!buffer) {
        failZip("cannot make a buffer", &error);
    }
    Archive archive(zip_open_from_source(buffer.get(), ZIP_TRUNCATE, &error));
    if (!archive) {
        failZip("cannot open", &error);
    }
    zip_source_keep(buffer.get());  // the archive's reference; the buffer's own stays with `buffer`
    zip_source_t* entry = zip_source_buffer(archive.get(), content.data(), content.size(), 0);
    if (entry == nullptr || zip_file_add(archive.get(), entryName.c_str(), entry, ZIP_FL_ENC_UTF_8) < 0) {
        zip_source_free(entry);
        fail("archive", std::string("cannot add ") + entryName + ": " + zip_strerror(archive.get()));
    }
    if (zip_close(archive.get()) < 0) {
        fail("archive", std::string("cannot write: ") + zip_strerror(archive.get()));
    }
    static_cast<void>(archive.release());  // zip_close freed it
    zip_stat_t stat;
    if (zip_source_stat(buffer.get(), &stat) < 0 || zip_source_open(buffer.get()) < 0) {
        fail("archive", "cannot be read back");
    }
    std::string bytes(stat.size, '\0');
    const zip_int64_t read = zip_source_read(buffer.get(), bytes.data(), bytes.size());
    zip_source_close(buffer.get());
    if (read != static_cast<zip_int64_t>(bytes.size())) {
        fail("archive", "cannot be read back");
    }
    return bytes;
}

}  // namespace

std::string buildModelArchive(const fs::path& gltfFile, const fs::path& dataDir,
                              const std::string& entryName) {
    return zipOneEntry(entryName, embeddedImages(gltfFile, dataDir));
}

}  // namespace standin
