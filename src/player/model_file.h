#pragma once

#include <filesystem>
#include <vector>

#include "platform/engine/routine.h"
#include "platform/models/model_loader.h"

namespace player {

class ContentPlayer;

// A model item that arrived as a file: its load from the data folder, as an archive or as a single
// file, the loading panel kept up to date from the loader, and the model placed and made adjustable.
class ModelFile {
  public:
    explicit ModelFile(ContentPlayer& player) : player_(player) {}

    // Waits 3 seconds of engine time, then starts the load.
    engine::Routine waitAndLoad(std::filesystem::path path);
    void load(const std::filesystem::path& path);

    void loaded();
    void progressed(float progress);
    void failed(const models::LoadError& error);
    void materialsReady(const models::LoadContext& context);

  private:
    ContentPlayer& player_;
    // Loads run on after another item is chosen; they end with the player.
    std::vector<models::ModelLoad> loads_;
};

// A file is loaded as a zip archive when its extension (from the last "." of its name) holds "zip",
// letter case included.
bool isZipArchive(const std::filesystem::path& path);

}  // namespace player
