#pragma once

#include <filesystem>
#include <string>

namespace standin {

// The demo model's archive: a zip holding one glTF file, named `entryName`, read from `gltfFile` with
// every image that names a file of the demo media (`dataDir`/media, a plain file name) embedded as a data
// URI, so the archive is whole on its own. Throws std::runtime_error naming the file and the fault.
std::string buildModelArchive(const std::filesystem::path& gltfFile, const std::filesystem::path& dataDir,
                              const std::string& entryName);

}  // namespace standin
