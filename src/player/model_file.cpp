#include "player/model_file.h"

#include <algorithm>
#include <string>

#include "platform/engine/engine.h"
#include "platform/models/model_loader.h"
#include "platform/services/services.h"
#include "platform/text/numbers.h"
#include "platform/ui/gestures.h"
#include "player/content_player.h"
#include "shell/loading_panel.h"
#include "shell/main.h"

namespace player {

bool isZipArchive(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    const std::size_t dot = name.rfind('.');
    return dot != std::string::npos && name.find("zip", dot) != std::string::npos;
}

engine::Routine ModelFile::waitAndLoad(std::filesystem::path path) {
    co_await engine::seconds(3);
    player_.cargarModelo(path);
}

void ModelFile::load(const std::filesystem::path& path) {
    std::erase_if(loads_, [](const models::ModelLoad& load) { return load.done(); });
    models::ModelLoader& loader = services::of(player_).models();
    const models::LoaderOptions options = loader.defaultOptions();
    player_.modelView().model = engine::ObjectRef(player_.model3d);
    models::LoadCallbacks callbacks{
        .onLoad = [this](const models::LoadContext& context) { player_.OnLoad(context); },
        .onMaterialsReady = [this](const models::LoadContext& context) { materialsReady(context); },
        .onProgress = [this](const models::LoadContext& context,
                             float progress) { player_.OnProgress(context, progress); },
        .onError = [this](const models::LoadError& error) { player_.OnError(error); },
    };
    loads_.push_back(isZipArchive(path)
                         ? loader.loadFromZipFile(player_, path, std::move(callbacks), nullptr, options)
                         : loader.loadFromFile(player_, path, std::move(callbacks), nullptr, options));
}

void ModelFile::progressed(float progress) {
    const shell::LoadingPanelParts panel = player_.loading().parts();
    panel.turnSpinner(player_.engine().time().deltaTime);
    panel.setLabel(shell::Main::valorOVacio("textLoading") + ": " +
                   text::formatPercent(progress, text::deviceCulture()));
    if (progress == 1.0f) player_.LoadingPanel->setActive(false);
}

void ModelFile::loaded() {
    player_.loading().showProgress();
    player_.LoadingPanel->setActive(false);
}

void ModelFile::failed(const models::LoadError& error) {
    player_.loading().showFailure(shell::Main::valorOVacio("errorDownload") + ": " + error.innerException);
}

void ModelFile::materialsReady(const models::LoadContext& context) {
    ModelView& view = player_.modelView();
    if (!context.rootObject) return;
    engine::Object& root = *context.rootObject;
    view.modelRoot = engine::ObjectRef(&root);
    if (!view.place(root, true)) return;
    ui::addGestureSet(root);
    view.bindSliders([&view] { return view.modelRoot.get(); });
    player_.FullPostLoadSetup();
}

}  // namespace player
