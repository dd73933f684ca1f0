/*
 * Turns a model, given as a file, a zip archive on disk or an archive in memory, into a ModelData
 * of nodes, materials with decoded textures and animation clips, or into a LoadError. The two
 * archive entry points meet in readZipBytes, and all three lead to readScene, which runs assimp
 * over a ModelFiles and copies what it needs out of the assimp scene while the importer still owns
 * it. Nodes are collected first, then materials through one TextureCache, then clips. The progress
 * callback is passed down through these steps, and a false from it between them ends the read as
 * cancelled.
 */
#include "platform/models/model_reader.h"

#include <assimp/scene.h>
#include <assimp/Importer.hpp>
#include <assimp/ProgressHandler.hpp>

#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <span>
#include <utility>

#include "platform/media/decode.h"
#include "platform/models/confined_io.h"
#include "platform/models/zip_archive.h"

namespace models {
namespace {

// The read's share of the progress: the archive check, assimp's own steps, then the textures.
constexpr float kArchiveChecked = 0.05f;
// Assimp's steps fill the range from kArchiveChecked up to here; collectMaterials carries on from
// here to kReadDone, so the two ranges join without a gap.
constexpr float kSceneRead = 0.7f;

// Assimp's progress, mapped onto the read's share of it; false stops assimp's read.
class ProgressBridge final : public Assimp::ProgressHandler {
  public:
    explicit ProgressBridge(const ReadProgress& progress) : progress_(progress) {}

    bool Update(float fraction) override {
        // Assimp's default argument for this call is -1, so the value is clamped before it is
        // mapped. A fraction of 0.5 gives 0.05 + 0.65 * 0.5 = 0.375.
        const float done = std::clamp(fraction, 0.0f, 1.0f);
        return progress_(kArchiveChecked + (kSceneRead - kArchiveChecked) * done);
    }

  private:
    // Held by reference: the caller's callback has to outlive the importer that reports to it.
    const ReadProgress& progress_;
};

// An importer that reads only through the model's files and reports to the load's progress. Assimp is
// handed the handlers and given them back before it is destroyed, so they stay ours.
class ConfinedImporter {
  public:
    ConfinedImporter(const ModelFiles& files, const ReadProgress& progress)
        : io_(files), progress_(progress) {
        // The importer deletes a handler it still holds when it is destroyed. These two are
        // members of this class, so the destructor must take them back by setting null, or they
        // would be freed twice.
        importer_.SetIOHandler(&io_);
        importer_.SetProgressHandler(&progress_);
    }
    // A copy's importer would point at the handlers of the object it was copied from.
    ConfinedImporter(const ConfinedImporter&) = delete;
    ConfinedImporter& operator=(const ConfinedImporter&) = delete;
    ~ConfinedImporter() {
        importer_.SetIOHandler(nullptr);
        importer_.SetProgressHandler(nullptr);
    }

    // The scene returned belongs to importer_ and dies with it; null means the read failed and
    // error() has the text.
    const aiScene* read(const std::string& path) { return importer_.ReadFile(path, kPostProcessing); }
    std::string error() const { return importer_.GetErrorString(); }

  private:
    ConfinedIOSystem io_;
    ProgressBridge progress_;
    // Declared last, so it is constructed after the handlers it is given and destroyed before
    // them.
    Assimp::Importer importer_;
};

engine::Vec3 toVec3(const aiVector3D& v) {
    return {v.x, v.y, v.z};
}

engine::Quat toQuat(const aiQuaternion& q) {
    // The fields are passed by name because aiQuaternion keeps w first, while w goes last here.
    return {q.x, q.y, q.z, q.w};
}

// `parent` is the parent's index in ModelData::nodes, or -1 for the root.
NodeInfo nodeInfo(const aiScene& scene, const aiNode& node, int parent) {
    NodeInfo info{node.mName.C_Str(), parent, {}, {}, {}, {}};
    aiVector3D scale;
    aiQuaternion rotation;
    aiVector3D position;
    // Splits the node's local matrix, which is relative to its parent. Shear has no place in these
    // three parts.
    node.mTransformation.Decompose(scale, rotation, position);
    info.position = toVec3(position);
    info.rotation = toQuat(rotation);
    info.scale = toVec3(scale);
    for (unsigned i = 0; i < node.mNumMeshes; ++i) {
        // An index past the scene's meshes is skipped, so a node can list fewer meshes than
        // mNumMeshes says.
        if (node.mMeshes[i] >= scene.mNumMeshes) continue;
        const aiMesh& mesh = *scene.mMeshes[node.mMeshes[i]];
        // The material index stays valid as an index into ModelData::materials, because
        // collectMaterials adds one entry for each scene material, in scene order.
        info.meshes.push_back({mesh.mName.C_Str(), mesh.mNumVertices, mesh.mNumFaces, mesh.mMaterialIndex});
    }
    return info;
}

// Depth first, parents before children, children in their order.
void collectNodes(const aiScene& scene, ModelData& data) {
    // An explicit stack instead of recursion, so a deeply nested model cannot exhaust the call
    // stack.
    std::vector<std::pair<const aiNode*, int>> stack{{scene.mRootNode, -1}};
    while (!stack.empty()) {
        // The pair is copied out, not bound by reference, since pop_back destroys the element.
        const auto [node, parent] = stack.back();
        stack.pop_back();
        // The position this node is about to take, which its children then store as their parent.
        // For a root with children A and B, where A has child C, the order is root 0, A 1, C 2, B
        // 3, with parents -1, 0, 1, 0.
        const int index = static_cast<int>(data.nodes.size());
        data.nodes.push_back(nodeInfo(scene, *node, parent));
        // Pushed last to first so that the first child is popped first; the `i-- > 0` form ends at
        // zero without wrapping the unsigned counter.
        for (unsigned i = node->mNumChildren; i-- > 0;) stack.emplace_back(node->mChildren[i], index);
    }
    // Counted over the scene's meshes and not over the nodes, so a mesh that several nodes use
    // counts once.
    for (unsigned i = 0; i < scene.mNumMeshes; ++i) {
        data.vertexCount += scene.mMeshes[i]->mNumVertices;
        data.faceCount += scene.mMeshes[i]->mNumFaces;
    }
}

// Texels stored as B, G, R, A bytes, row by row from the top.
engine::Texture fromTexels(const aiTexture& embedded) {
    engine::Texture texture;
    texture.width = static_cast<int>(embedded.mWidth);
    texture.height = static_cast<int>(embedded.mHeight);
    texture.format = engine::PixelFormat::RGBA8;
    // Widened before multiplying, so the product is not computed in 32 bits.
    const std::size_t count = std::size_t{embedded.mWidth} * embedded.mHeight;
    texture.pixels.reserve(count * 4);
    for (std::size_t i = 0; i < count; ++i) {
        const aiTexel& texel = embedded.pcData[i];
        // Reorders each texel to R, G, B, A: stored bytes 10, 20, 30, 255 come out as 30, 20, 10,
        // 255.
        texture.pixels.insert(texture.pixels.end(), {texel.r, texel.g, texel.b, texel.a});
    }
    return texture;
}

text::Result<engine::Texture> decodeEmbedded(const aiTexture& embedded) {
    // In assimp a height of 0 marks an image still in its compressed file format, and mWidth is
    // then its length in bytes, not its width in texels.
    if (embedded.mHeight != 0) return fromTexels(embedded);
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(embedded.pcData);
    return media::decodeImage(std::span(bytes, embedded.mWidth));
}

// The files and the scene a model's textures are looked up in.
struct TextureSources {
    const aiScene& scene;
    const ModelFiles& files;
    std::string folder;  // the model's folder among the files
};

// Where a reference leads: an embedded texture by its index, or a file by its confined path, so that
// every spelling of one place ("t.png", "./t.png", "a/../t.png") is one texture.
struct TexturePlace {
    // "*2" for the embedded texture at index 2, "/tex/a.png" for the file "tex/a.png"; the first
    // character keeps the two kinds apart. Empty when `problem` is set.
    std::string key;
    const aiTexture* embedded = nullptr;
    std::string path;
    std::string problem;
};

TexturePlace placeOf(const TextureSources& sources, const std::string& reference) {
    // Embedded textures are tried first, so one that matches the reference wins over a file of
    // that name.
    if (const aiTexture* embedded = sources.scene.GetEmbeddedTexture(reference.c_str())) {
        const aiTexture* const* first = sources.scene.mTextures;
        // The pointer is turned back into its index, so a texture found by name and the same one
        // found as "*0" share one key.
        const auto index = std::find(first, first + sources.scene.mNumTextures, embedded) - first;
        return {"*" + std::to_string(index), embedded, {}, {}};
    }
    // A "*" reference that matched nothing must not fall through and be looked up as a file name.
    if (reference.starts_with('*')) return {{}, nullptr, {}, "the model embeds no such texture"};
    const auto path = confinedPath(sources.folder, reference);
    if (!path) return {{}, nullptr, {}, "the path leaves the model's folder"};
    return {"/" + *path, nullptr, *path, {}};
}

// Expects a place without a problem; TextureCache::load returns before this for the others.
text::Result<engine::Texture> decodePlace(const TextureSources& sources, const TexturePlace& place) {
    if (place.embedded) return decodeEmbedded(*place.embedded);
    const auto bytes = sources.files.read(place.path);
    if (!bytes) return text::failure("no such file");
    return media::decodeImage(*bytes);
}

std::uint64_t byteSize(const engine::Texture& texture) {
    return std::uint64_t(texture.width) * std::uint64_t(texture.height) *
           std::uint64_t(engine::bytesPerPixel(texture.format));
}

// The textures of one model, decoded once for each place and scaled to the limits; once their bytes
// would pass the cap, no more are decoded and each place still asked for counts as left out.
class TextureCache {
  public:
    TextureCache(const TextureSources& sources, const TextureLimits& limits)
        : sources_(sources), limits_(limits) {}

    // Null with the problem in `problem`, or when the texture was left out by the cap.
    engine::TexturePtr load(const std::string& reference, TextureOrigin& origin, std::string& problem) {
        TexturePlace place = placeOf(sources_, reference);
        // Set before any early return, so the caller gets an origin even when no texture comes
        // back.
        origin = place.embedded ? TextureOrigin::Embedded : sources_.files.origin();
        if (!place.problem.empty()) {
            problem = place.problem;
            return nullptr;
        }
        // Looked up before the cap is checked, so textures already decoded are still handed out
        // once the cache is full. A place that failed earlier returns null here with no problem
        // text, so another spelling of it brings no second warning.
        if (const auto found = loaded_.find(place.key); found != loaded_.end()) return found->second;
        if (full_) {
            leftOut_.insert(place.key);
            return nullptr;
        }
        auto decoded = decodePlace(sources_, place);
        if (!decoded) {
            problem = decoded.error();
            loaded_.emplace(place.key, nullptr);
            return nullptr;
        }
        engine::Texture texture = std::move(decoded).value();
        // A limit of zero or less is treated as one pixel.
        const int maxSide = std::max(limits_.maxSide, 1);
        if (std::max(texture.width, texture.height) > maxSide)
            texture = engine::scaledToFit(texture, maxSide);
        // Measured after scaling, so the cap counts what is kept. With the default limits, four
        // 4096 x 4096 textures of 4 bytes a pixel make exactly 256 MiB and fit; a fifth sets
        // full_. From then on even a small new texture is left out.
        if (bytes_ + byteSize(texture) > limits_.maxBytes) {
            full_ = true;
            leftOut_.insert(place.key);
            return nullptr;
        }
        bytes_ += byteSize(texture);
        // The first spelling asked for becomes the name; later spellings of the same place share
        // this object and its name.
        texture.name = reference;
        auto shared = std::make_shared<engine::Texture>(std::move(texture));
        loaded_.emplace(place.key, shared);
        return shared;
    }

    std::size_t leftOut() const { return leftOut_.size(); }

  private:
    const TextureSources& sources_;
    const TextureLimits& limits_;
    std::map<std::string, engine::TexturePtr> loaded_;  // by place; null when it could not be decoded
    // A set of keys, so a place that several materials ask for counts as one left-out texture.
    std::set<std::string> leftOut_;
    std::uint64_t bytes_ = 0;
    bool full_ = false;
};

std::vector<std::string> textureReferences(const aiMaterial& material) {
    std::vector<std::string> references;
    // Starts past aiTextureType_NONE, and includes the maximum because that is itself a texture
    // type.
    for (int type = aiTextureType_DIFFUSE; type <= AI_TEXTURE_TYPE_MAX; ++type) {
        const auto textureType = static_cast<aiTextureType>(type);
        for (unsigned i = 0; i < material.GetTextureCount(textureType); ++i) {
            aiString path;
            if (material.GetTexture(textureType, i, &path) != aiReturn_SUCCESS) continue;
            std::string reference = path.C_Str();
            // Drops exact repeats only, such as one image named for two uses. Different spellings
            // of one file both stay and meet again in TextureCache.
            if (!reference.empty() &&
                std::find(references.begin(), references.end(), reference) == references.end())
                references.push_back(std::move(reference));
        }
    }
    return references;
}

// Decodes every texture the materials name, each place once; false when the read was told to stop.
bool collectMaterials(const TextureSources& sources, const TextureLimits& limits, const std::string& source,
                      const ReadProgress& progress, ModelData& data) {
    TextureCache cache(sources, limits);
    // A reference with no usable place is never cached, so it fails again for each material that
    // names it; this set keeps that to one warning.
    std::set<std::string> warned;
    const aiScene& scene = sources.scene;
    for (unsigned m = 0; m < scene.mNumMaterials; ++m) {
        const aiMaterial& material = *scene.mMaterials[m];
        MaterialInfo info{material.GetName().C_Str(), {}};
        for (const std::string& reference : textureReferences(material)) {
            TextureOrigin origin = TextureOrigin::Embedded;
            std::string problem;
            engine::TexturePtr texture = cache.load(reference, origin, problem);
            if (texture) {
                info.textures.push_back({reference, origin, std::move(texture)});
            } else if (!problem.empty() && warned.insert(reference).second) {
                data.warnings.push_back("Texture \"" + reference + "\" of model \"" + source +
                                        "\" could not be loaded: " + problem);
            }
        }
        // Added even when no texture loaded, since meshes refer to materials by position.
        data.materials.push_back(std::move(info));
        // Asked once per material. Using m + 1 makes the last material land on kReadDone; with
        // four materials, the second ends halfway between kSceneRead and kReadDone.
        if (!progress(kSceneRead + (kReadDone - kSceneRead) * float(m + 1) / float(scene.mNumMaterials)))
            return false;
    }
    if (cache.leftOut() > 0)
        data.warnings.push_back(std::to_string(cache.leftOut()) + " texture(s) of model \"" + source +
                                "\" were left out: together they would pass the limit of " +
                                std::to_string(limits.maxBytes) + " decoded bytes");
    return true;
}

AnimationClip clipOf(const aiAnimation& animation) {
    // Zero means the file gave no rate. 25 then stands in, which also avoids dividing by zero: a
    // duration of 50 ticks becomes 2 seconds.
    const double ticksPerSecond = animation.mTicksPerSecond != 0 ? animation.mTicksPerSecond : 25.0;
    AnimationClip clip{animation.mName.C_Str(), animation.mDuration / ticksPerSecond, {}};
    for (unsigned c = 0; c < animation.mNumChannels; ++c) {
        const aiNodeAnim& channel = *animation.mChannels[c];
        // The channel is tied to its node by name, not by index. Its three key lists are filled
        // separately and may differ in length.
        NodeChannel keys{channel.mNodeName.C_Str(), {}, {}, {}};
        for (unsigned k = 0; k < channel.mNumPositionKeys; ++k) {
            const aiVectorKey& key = channel.mPositionKeys[k];
            keys.positions.push_back({key.mTime / ticksPerSecond, toVec3(key.mValue)});
        }
        for (unsigned k = 0; k < channel.mNumRotationKeys; ++k) {
            const aiQuatKey& key = channel.mRotationKeys[k];
            keys.rotations.push_back({key.mTime / ticksPerSecond, toQuat(key.mValue)});
        }
        for (unsigned k = 0; k < channel.mNumScalingKeys; ++k) {
            const aiVectorKey& key = channel.mScalingKeys[k];
            keys.scales.push_back({key.mTime / ticksPerSecond, toVec3(key.mValue)});
        }
        clip.channels.push_back(std::move(keys));
    }
    return clip;
}

// "models/car.obj" gives "models"; a path without a slash gives an empty string, the top of the
// files.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

LoadError stopped() {
    return {"The load was cancelled", ""};
}

// Reads the model at `path` among `files`; `source` names it in errors and warnings.
ReadOutcome readScene(const ModelFiles& files, const std::string& path, const std::string& source,
                      const TextureLimits& textures, const ReadProgress& progress) {
    // Has to live until the end of this function, as everything below reads from the scene it
    // owns.
    ConfinedImporter importer(files, progress);
    const aiScene* scene = importer.read(path);
    // collectNodes dereferences the root without a check, so a scene lacking one is refused here.
    if (!scene || !scene->mRootNode)
        return LoadError{"Could not read the model \"" + source + "\"", importer.error()};
    ModelData data;
    collectNodes(*scene, data);
    if (!collectMaterials({*scene, files, folderOf(path)}, textures, source, progress, data))
        return stopped();
    for (unsigned a = 0; a < scene->mNumAnimations; ++a) data.clips.push_back(clipOf(*scene->mAnimations[a]));
    return data;
}

bool isImageExtension(std::string extension) {
    static constexpr std::array<std::string_view, 13> images = {".png",  ".jpg", ".jpeg", ".bmp",  ".tga",
                                                                ".gif",  ".ktx", ".dds",  ".webp", ".tif",
                                                                ".tiff", ".hdr", ".psd"};
    // Lowercased so that ".PNG" matches too. The unsigned char parameter matters because
    // std::tolower is undefined for negative values other than EOF.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(images.begin(), images.end(), extension) != images.end();
}

// From the last "." of the file name, the dot included; empty when there is none.
std::string extensionOf(const std::string& entry) {
    const std::size_t slash = entry.rfind('/');
    const std::size_t dot = entry.rfind('.');
    // A dot before the last slash belongs to a folder: "v1.2/model" has no extension, while
    // "a/b.tar.obj" has ".obj".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
    return entry.substr(dot);
}

// A wanted name has to match an entry and is taken whatever its extension. Otherwise entries
// "a.png", "notes", "car.obj", "b.fbx" give "car.obj".
text::Result<std::string> modelEntry(const ZipArchive& archive, const std::optional<std::string>& wanted) {
    if (wanted) {
        if (archive.contains(*wanted)) return *wanted;
        return text::failure("The archive has no entry \"" + *wanted + "\"");
    }
    // Reads nothing; it is only asked which extensions assimp supports.
    const Assimp::Importer formats;
    for (const ZipEntry& entry : archive.entries()) {
        const std::string extension = extensionOf(entry.name);
        if (!entry.directory && !extension.empty() && !isImageExtension(extension) &&
            formats.IsExtensionSupported(extension))
            return entry.name;
    }
    return text::failure("The archive holds no model file of a format the loader reads");
}

}  // namespace

ReadOutcome readModelFile(const std::filesystem::path& path, const TextureLimits& textures,
                          const ReadProgress& progress) {
    // A bare file name has no parent path, so the current directory serves as its folder.
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : ".";
    const FolderFiles files(folder);
    if (!progress(kArchiveChecked)) return stopped();
    // Only the file name is passed on, because `files` is already rooted at the model's folder;
    // the full path is kept for messages.
    return readScene(files, path.filename().string(), path.string(), textures, progress);
}

ReadOutcome readZipFile(const std::filesystem::path& path, const ArchiveLimits& limits,
                        const TextureLimits& textures, const std::optional<std::string>& modelFileName,
                        const ReadProgress& progress) {
    auto bytes = readWholeFile(path);
    if (!bytes)
        return LoadError{"Could not open the zip archive \"" + path.string() + "\"",
                         "Unable to open file \"" + path.string() + "\""};
    // From here an archive on disk is handled just like one in memory, with its path as the source
    // name.
    return readZipBytes(std::move(*bytes), path.string(), limits, textures, modelFileName, progress);
}

ReadOutcome readZipBytes(std::vector<std::uint8_t> bytes, const std::string& source,
                         const ArchiveLimits& limits, const TextureLimits& textures,
                         const std::optional<std::string>& modelFileName, const ReadProgress& progress) {
    auto archive = ZipArchive::open(std::move(bytes), limits);
    if (!archive) return LoadError{"Could not open the zip archive \"" + source + "\"", archive.error()};
    const auto entry = modelEntry(archive.value(), modelFileName);
    if (!entry) return LoadError{"No model in the zip archive \"" + source + "\"", entry.error()};
    if (!progress(kArchiveChecked)) return stopped();
    // Built over the archive, which is declared earlier and so outlives it.
    const ArchiveFiles files(archive.value());
    return readScene(files, entry.value(), source, textures, progress);
}

}  // namespace models
