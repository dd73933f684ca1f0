#include "player/model_view.h"

#include "platform/engine/engine.h"
#include "platform/files/files.h"
#include "platform/net/http_client.h"
#include "platform/services/services.h"
#include "platform/text/strings.h"
#include "player/content_player.h"
#include "shell/web_api.h"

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
    player_.cargarModelo3D(path);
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

engine::Routine ModelView::requestAccount() {
    const shell::api::Command command =
        shell::api::modelServiceAccount(ContentPlayer::settings.modelServiceAccount);
    auto request = services::of(player_).http().post(command.url(), command.form);
    co_await request;
    if (request->failed()) {
        player_.engine().log().info(request->error());
        co_return;
    }
    const std::string& reply = request->text();
    if (reply == "no existe") co_return;
    const auto parts = text::split(reply, '|');
    sketchfabEmail = parts[0];
    sketchfabPassword = parts.size() > 1 ? parts[1] : std::string{};
}

}  // namespace player
