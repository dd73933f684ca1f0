#include "player/model_view.h"

#include "platform/engine/engine.h"
#include "platform/files/files.h"
#include "platform/models/animation.h"
#include "platform/services/services.h"
#include "platform/text/strings.h"
#include "player/content_player.h"
#include "shell/main.h"

namespace player {
namespace {

std::string lastPiece(const std::string& text, char separator) {
    const std::size_t at = text.rfind(separator);
    return at == std::string::npos ? text : text.substr(at + 1);
}

}  // namespace

std::string modelIdentifier(const std::string& url) {
    return lastPiece(lastPiece(url, '/'), '-');
}

std::string modelFileName(const std::string& poiName, const std::string& url) {
    const std::string name = poiName + "-" + lastPiece(url, '/');
    const std::string_view trimmed = text::trimmedView(name);
    const std::size_t end =
        trimmed.empty() ? 0 : static_cast<std::size_t>(trimmed.data() - name.data()) + trimmed.size();
    return files::plainFileName(name.substr(0, end));
}

void ModelView::find() {
    engine::Object* const options = player_.ModelOptions;
    SliderEscalarModelo = player_.requireObject(options, {1}, "ModelOptions");
    SliderRotarModelo = player_.requireObject(options, {2}, "ModelOptions");
    SliderEscalarModeloX = player_.requireObject(options, {1, 0}, "ModelOptions");
    SliderEscalarModeloY = player_.requireObject(options, {1, 1}, "ModelOptions");
    SliderEscalarModeloZ = player_.requireObject(options, {1, 2}, "ModelOptions");
    SliderRotarModeloX = player_.requireObject(options, {2, 0}, "ModelOptions");
    SliderRotarModeloY = player_.requireObject(options, {2, 1}, "ModelOptions");
    SliderRotarModeloZ = player_.requireObject(options, {2, 2}, "ModelOptions");
    escalarX = player_.require<ui::Slider>(options, {1, 0}, "ModelOptions");
    escalarY = player_.require<ui::Slider>(options, {1, 1}, "ModelOptions");
    escalarZ = player_.require<ui::Slider>(options, {1, 2}, "ModelOptions");
    rotarX = player_.require<ui::Slider>(options, {2, 0}, "ModelOptions");
    rotarY = player_.require<ui::Slider>(options, {2, 1}, "ModelOptions");
    rotarZ = player_.require<ui::Slider>(options, {2, 2}, "ModelOptions");
}

void ModelView::show(const std::string& item, const std::string& poiName,
                     std::span<const std::uint8_t> bytes) {
    if (item.find(ContentPlayer::settings.modelServiceDomain) == std::string::npos) {
        save(item, poiName, bytes);
        return;
    }
    if (player_.host().logModelServiceUrl) player_.engine().log().info(item);
    player_.validarCredencialesSketchfab(modelIdentifier(item));
    wireModelBar();
}

void ModelView::save(const std::string& item, const std::string& poiName,
                     std::span<const std::uint8_t> bytes) {
    const auto& folder = services::of(player_).privateDataFolder();
    const auto path = folder / modelFileName(poiName, item);
    text::Result<void> saved = files::ensureFolder(folder);
    if (saved) saved = files::writeFileReplacing(path, bytes);
    if (!saved) {
        player_.engine().log().info("No se pudo guardar el modelo: " + saved.error());
        player_.loading().showFailure("No se pudo guardar el modelo: " + saved.error());
        return;
    }
    wireModelBar();
    player_.startRoutine(player_.cargarModelo3D(path));
}

void ModelView::wireModelBar() {
    engine::Object& buttons = player_.ModelOptions->child(0);
    const auto rebind = [this](engine::Object& object, std::function<void()> listener) {
        object.component<ui::Button>()->onClick.setListener(player_, std::move(listener));
    };
    rebind(buttons.child(0), [this] { player_.mostrarOcultarSliders("escalar"); });
    rebind(buttons.child(1), [this] { player_.mostrarOcultarSliders("rotar"); });
    rebind(buttons.child(2), [this] { player_.mostrarContenidos(); });
    if (SliderEscalarModelo) SliderEscalarModelo->setActive(false);
    if (SliderRotarModelo) SliderRotarModelo->setActive(false);
    player_.MenuOptions->setActive(false);
}

void ModelView::showSliders(const std::string& opcion) {
    if (opcion != "escalar" && opcion != "rotar") return;
    if (SliderEscalarModelo) SliderEscalarModelo->setActive(opcion == "escalar");
    if (SliderRotarModelo) SliderRotarModelo->setActive(opcion == "rotar");
}

bool ModelView::place(engine::Object& root, bool fileModel) {
    engine::Object* const holder = model.get();
    if (!holder) return false;
    const HostDifferences& host = player_.host();
    engine::Transform& transform = root.transform();
    if (host.placeModelInFrontOfCamera && player_.ARCamera) {
        root.setParent(*player_.ARCamera, true);
        transform.localPosition = host.cameraPlacement;
        root.setParent(*holder, true);
    } else {
        root.setParent(*holder, true);
        transform.localPosition = {0, 0, 0};
    }
    transform.setLocalEulerAngles({0, 0, 0});
    if (fileModel) transform.localScale = engine::Vec3{1, 1, 1} * host.fileModelScale;
    return true;
}

void ModelView::bindSliders(std::function<engine::Object*()> target) {
    for (ui::Slider* slider : {escalarX, escalarY, escalarZ, rotarX, rotarY, rotarZ})
        if (slider) slider->onValueChanged.removeAllListeners();
    const auto onMove = [this, target](void (ModelView::*adjust)(engine::Object&) const) {
        return [this, target, adjust](float) {
            if (engine::Object* objeto = target()) (this->*adjust)(*objeto);
        };
    };
    for (ui::Slider* slider : {escalarX, escalarY, escalarZ})
        if (slider) slider->onValueChanged.addListener(player_, onMove(&ModelView::scale));
    for (ui::Slider* slider : {rotarX, rotarY, rotarZ})
        if (slider) slider->onValueChanged.addListener(player_, onMove(&ModelView::rotate));
}

void ModelView::scale(engine::Object& objeto) const {
    if (!escalarX || !escalarY || !escalarZ) return;
    objeto.transform().localScale = {escalarX->value(), escalarY->value(), escalarZ->value()};
}

void ModelView::rotate(engine::Object& objeto) const {
    if (!rotarX || !rotarY || !rotarZ) return;
    objeto.transform().setLocalEulerAngles({rotarX->value(), rotarY->value(), rotarZ->value()});
}

void ModelView::fillAnimations() {
    engine::Object* const root = modelRoot.get();
    const models::Animation* animation = root ? root->component<models::Animation>() : nullptr;
    if (!animation) return;
    ui::Dropdown& dropdown = *player_.DropdownAnimaciones;
    dropdown.object().setActive(true);
    std::vector<std::string> options{shell::Main::valorOVacio("labelSeleccionar") + " " +
                                     shell::Main::valorOVacio("labelAnimacion")};
    for (const auto& clip : animation->clips()) options.push_back(clip.name);
    if (options.size() < 2) {
        dropdown.object().setActive(false);
        return;
    }
    dropdown.addOptions(std::move(options));
    dropdown.onValueChanged.addListener(player_, [this, &dropdown](int index) {
        const auto& shown = dropdown.options();
        if (index >= 0 && static_cast<std::size_t>(index) < shown.size())
            player_.ejecutarAnimacion(shown[static_cast<std::size_t>(index)]);
    });
}

void ModelView::playAnimation(const std::string& animacion) {
    engine::Object* const root = modelRoot.get();
    if (auto* animation = root ? root->component<models::Animation>() : nullptr) animation->play(animacion);
}

}  // namespace player
