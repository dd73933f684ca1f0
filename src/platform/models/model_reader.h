#pragma once

#include <assimp/postprocess.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/models/model_data.h"
#include "platform/models/model_loader.h"
#include "platform/models/reply_format.h"

// The reader process's work: assimp reads the model through the confined files, and the scene becomes
// plain data with its textures decoded, each file once, scaled to the texture limits and capped in
// bytes. Nothing here touches the engine's scene.
namespace models {

// The post-processing every load asks of assimp.
inline constexpr unsigned kPostProcessing =
    aiProcess_Triangulate | aiProcess_JoinIdenticalVertices | aiProcess_GenSmoothNormals;

// Told how far the read is, in [0, kReadDone]; returns false when the read should stop.
using ReadProgress = std::function<bool(float)>;

// A model file; the files it refers to come only from its folder.
ReadOutcome readModelFile(const std::filesystem::path& path, const TextureLimits& textures,
                          const ReadProgress& progress);

// A zip archive, checked before anything in it is used; the model is `modelFileName` or the first entry
// in archive order that assimp reads and that is no image. `source` names the archive in errors and
// warnings.
ReadOutcome readZipFile(const std::filesystem::path& path, const ArchiveLimits& limits,
                        const TextureLimits& textures, const std::optional<std::string>& modelFileName,
                        const ReadProgress& progress);
ReadOutcome readZipBytes(std::vector<std::uint8_t> bytes, const std::string& source,
                         const ArchiveLimits& limits, const TextureLimits& textures,
                         const std::optional<std::string>& modelFileName, const ReadProgress& progress);

}  // namespace models
