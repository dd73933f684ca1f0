#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace standin {

// Where a request path under "/uploads/" leads. Only two folders of the data folder are published,
// "idiomas" (messages files) and "media"; everything else in it (accounts, passwords) never is.
struct UploadLookup {
    enum class Status { found, refused, missing };
    Status status = Status::refused;
    std::filesystem::path file;  // set when found
};

// Maps `requestPath` (already URL-decoded) to a file. A path is refused unless it is
// "/uploads/<folder>/<name>" with a published folder and a plain file name (letters, digits, ".", "_", "-",
// not starting with "."), so no "..", separator or escape can lead out of the folder; a symbolic link that
// points elsewhere is refused too.
UploadLookup resolveUpload(const std::filesystem::path& dataDir, std::string_view requestPath);

// The content type for a published file, by its extension.
std::string contentTypeFor(const std::filesystem::path& file);

}  // namespace standin
