/*
 * Maps a request path to a file in one of two published folders and picks the content type for it.
 * The path is first checked as text, then the file is checked on disk with links resolved, and
 * only a path that passes both is reported as found.
 */
#include "static_files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <map>

namespace standin {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kPrefix = "/uploads/";
constexpr std::array<std::string_view, 2> kPublishedFolders = {"idiomas", "media"};

bool isPlainFileName(std::string_view name) {
    // Refusing a leading dot rules out "." and ".." as well as hidden files.
    if (name.empty() || name.front() == '.') {
        return false;
    }
    return std::all_of(name.begin(), name.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '_' || c == '-';
    });
}

bool isInside(const fs::path& file, const fs::path& folder) {
    std::error_code error;
    fs::path realFile = fs::canonical(file, error);
    if (error) {
        return false;
    }
    fs::path realFolder = fs::canonical(folder, error);
    // The resolved parent must equal the folder itself, so a link to a file elsewhere fails, and
    // so does one into a subfolder.
    return !error && realFile.parent_path() == realFolder;
}

}  // namespace

UploadLookup resolveUpload(const fs::path& dataDir, std::string_view requestPath) {
    if (!requestPath.starts_with(kPrefix)) {
        return {};
    }
    std::string_view rest = requestPath.substr(kPrefix.size());
    auto slash = rest.find('/');
    if (slash == std::string_view::npos) {
        return {};
    }
    std::string_view folder = rest.substr(0, slash);
    std::string_view name = rest.substr(slash + 1);
    // In "/uploads/media/a/b.png" the name is "a/b.png", which fails because a slash is not a
    // permitted character.
    if (std::find(kPublishedFolders.begin(), kPublishedFolders.end(), folder) == kPublishedFolders.end() ||
        !isPlainFileName(name)) {
        return {};
    }
    fs::path folderPath = dataDir / folder;
    fs::path file = folderPath / name;
    std::error_code error;
    // symlink_status does not follow links, so a dangling link counts as present and is turned
    // down by the next test instead of being reported as missing.
    if (!fs::exists(fs::symlink_status(file, error))) {
        return {UploadLookup::Status::missing, {}};
    }
    if (!fs::is_regular_file(file, error) || !isInside(file, folderPath)) {
        return {};
    }
    return {UploadLookup::Status::found, file};
}

std::string contentTypeFor(const fs::path& file) {
    static const std::map<std::string, std::string> types = {
        {".txt", "text/plain; charset=utf-8"},
        {".html", "text/html; charset=utf-8"},
        {".mp3", "audio/mpeg"},
        {".png", "image/png"},
        {".jpg", "image/jpeg"},
        {".jpeg", "image/jpeg"},
        {".pdf", "application/pdf"},
        {".obj", "model/obj"},
        {".zip", "application/zip"},
        {".mp4", "video/mp4"},
    };
    std::string extension = file.extension().string();
    // Lowercased so that "photo.JPG" finds ".jpg"; an unlisted or absent extension falls back to
    // the generic binary type.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    auto found = types.find(extension);
    return found == types.end() ? "application/octet-stream" : found->second;
}

}  // namespace standin
