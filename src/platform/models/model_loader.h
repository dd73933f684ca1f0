#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class Component;
class Object;
class Scene;
}  // namespace engine

namespace models {

// Caps on what a zip archive may hold; past any of them the archive is refused before anything in it
// is read.
struct ArchiveLimits {
    std::size_t maxEntries = 1000;
    std::uint64_t maxTotalBytes = 512ull * 1024 * 1024;  // uncompressed, all entries together
    std::uint64_t maxCompressionRatio = 200;             // uncompressed size over compressed size, per entry
};

// Caps on the textures of one model: each is scaled down to fit `maxSide`, and once their decoded bytes
// would pass `maxBytes` the remaining textures are left out.
struct TextureLimits {
    int maxSide = 4096;
    std::uint64_t maxBytes = 256ull * 1024 * 1024;
};

// What the reader process may take: its address space, and its CPU and wall time.
struct ReaderLimits {
    std::uint64_t memoryBytes = 2ull * 1024 * 1024 * 1024;
    unsigned timeoutSeconds = 120;
};

// Options of one load. The defaults read every format the loader knows.
struct LoaderOptions {
    ArchiveLimits archive;
    TextureLimits textures;
    ReaderLimits reader;
    // The reader executable; empty: the one beside the running executable, else the one this build made.
    std::filesystem::path readerPath;
};

// What the callbacks of one load see. `rootObject` is set from the loaded callback on; it is the model's
// top object, placed under the parent given to the load, or at the top of the owner's scene.
struct LoadContext {
    std::string source;  // the file or archive the load reads, as given
    engine::Object* rootObject = nullptr;
};

// Why a load failed: `message` says what the loader was doing, `innerException` is the reader's own
// text (assimp's error string, libzip's, or the loader's refusal of an archive entry).
struct LoadError {
    std::string message;
    std::string innerException;
};

// The four callbacks of a load, each delivered on the main thread in a frame after the load began:
// progress any number of times with values in [0, 1] that never go back (1 only on success), then
// either loaded followed by materials ready in a later frame, or error. None is called once the owner
// is destroyed or the load's handle is dropped.
struct LoadCallbacks {
    std::function<void(const LoadContext&)> onLoad;
    std::function<void(const LoadContext&)> onMaterialsReady;
    std::function<void(const LoadContext&, float)> onProgress;
    std::function<void(const LoadError&)> onError;
};

class ModelLoader;

// The one owner of a load: move-only; dropping it cancels the load (its reader process is killed at
// once, and nothing more is delivered). A routine can `co_await` it: it is done once loaded and
// materials ready or error have been delivered, or when it was cancelled.
class [[nodiscard]] ModelLoad {
  public:
    ModelLoad() = default;
    ModelLoad(ModelLoad&& other) noexcept = default;
    ModelLoad& operator=(ModelLoad&& other) noexcept;
    ~ModelLoad();

    bool done() const;
    void cancel();

    struct State;
    explicit ModelLoad(std::shared_ptr<State> state) : state_(std::move(state)) {}

  private:
    std::shared_ptr<State> state_;
};

// Reads each model with assimp in a reader process of its own, under the options' limits, and builds
// it into the scene on the main thread, a little in each frame so no frame waits on the load. The
// reader's reply comes over a pipe that is read without blocking and checked before anything is
// allocated for it; a reader that crashes, aborts, runs out of memory or passes its time ends its load
// with an error. One node of the model becomes one object (its local transform from the node's matrix);
// meshes and materials stay as data on components; textures are decoded from the model, beside the
// file or inside the archive; animations become an Animation component on the root.
class ModelLoader {
  public:
    ModelLoader();
    ModelLoader(const ModelLoader&) = delete;
    ModelLoader& operator=(const ModelLoader&) = delete;
    // Cancels every load and kills its reader; never waits for one.
    ~ModelLoader();

    // The options a load takes when its caller sets nothing: the deployment's archive caps.
    const LoaderOptions& defaultOptions() const { return defaults_; }
    void setDefaultOptions(LoaderOptions options) { defaults_ = options; }

    // A model file; the format is told from the file. Files it refers to are read only from its folder.
    ModelLoad loadFromFile(const engine::Component& owner, const std::filesystem::path& path,
                           LoadCallbacks callbacks, engine::Object* parent, const LoaderOptions& options);
    // A zip archive on disk; without `modelFileName` the model is the first entry in archive order whose
    // extension assimp reads and that is no image. Everything it refers to is read from the archive.
    ModelLoad loadFromZipFile(const engine::Component& owner, const std::filesystem::path& path,
                              LoadCallbacks callbacks, engine::Object* parent, const LoaderOptions& options,
                              std::optional<std::string> modelFileName = std::nullopt);
    // The same for an archive held in memory; `name` stands for it in the context and in errors. The bytes
    // are handed to the reader a piece each frame, so a large archive holds up no frame.
    ModelLoad loadFromZipBytes(const engine::Component& owner, std::vector<std::uint8_t> bytes,
                               std::string name, LoadCallbacks callbacks, engine::Object* parent,
                               const LoaderOptions& options);

    // Reads the readers' replies, delivers what they finished and builds models into the scene within a
    // frame budget; the services run it at the start of every frame.
    void pump();
    // Loads started and not yet done.
    std::size_t pending() const;

  private:
    class Impl;
    std::unique_ptr<Impl> impl_;
    LoaderOptions defaults_;
};

}  // namespace models
