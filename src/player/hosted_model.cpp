#include "player/hosted_model.h"

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/net/http_client.h"
#include "platform/services/services.h"
#include "platform/text/strings.h"
#include "platform/ui/gestures.h"
#include "player/content_player.h"
#include "shell/loading_panel.h"
#include "shell/web_api.h"

namespace player {

namespace {

constexpr const char* kRefusedCredentials = "Error en las credenciales de sketchfab:";

}  // namespace

std::optional<ServiceAccount> readServiceAccount(const std::string& reply) {
    if (reply == "no existe") return std::nullopt;
    const auto parts = text::split(reply, '|');
    if (parts.size() < 2 || parts[0].empty()) return std::nullopt;
    return ServiceAccount{parts[0], parts[1]};
}

engine::Routine HostedModel::requestAccount() {
    const shell::api::Command command =
        shell::api::modelServiceAccount(ContentPlayer::settings.modelServiceAccount);
    auto request = services::of(player_).http().post(command.url(), command.form);
    co_await request;
    if (request->failed()) {
        player_.engine().log().info(request->error());
        co_return;
    }
    if (auto account = readServiceAccount(request->text())) {
        sketchfabEmail = std::move(account->email);
        sketchfabPassword = std::move(account->password);
    }
}

void HostedModel::keep(modelservice::ServiceCall call) {
    std::erase_if(calls_, [](const modelservice::ServiceCall& held) { return held.done(); });
    calls_.push_back(std::move(call));
}

void HostedModel::askForToken(const std::string& urlModelo) {
    if (!sketchfabEmail || !sketchfabPassword) {
        modelservice::AccessTokenReply none;
        none.error = "No model service account is held";
        tokenReplied(none, urlModelo);
        return;
    }
    keep(services::of(player_).modelService().getAccessToken(
        player_, *sketchfabEmail, *sketchfabPassword,
        [this, urlModelo](const modelservice::AccessTokenReply& reply) { tokenReplied(reply, urlModelo); }));
}

void HostedModel::tokenReplied(const modelservice::AccessTokenReply& reply, const std::string& urlModelo) {
    if (reply.success) {
        services::of(player_).modelService().authorise(reply.accessToken);
        player_.descargarModeloSketchfab(urlModelo);
        return;
    }
    const std::string textForm = reply.textForm();
    player_.engine().log().info(kRefusedCredentials + textForm + "\n " + reply.error);
    player_.loading().showFailure(kRefusedCredentials + textForm);
}

void HostedModel::askForModel(const std::string& urlModelo) {
    player_.modelView().model = engine::ObjectRef(player_.model3d);
    keep(services::of(player_).modelService().getModel(
        player_, urlModelo, [this](const modelservice::ModelReply& reply) { modelReplied(reply); }, false));
}

void HostedModel::modelReplied(const modelservice::ModelReply& reply) {
    const shell::LoadingPanelParts panel = player_.loading().parts();
    if (!reply.success) {
        panel.spinner->setEnabled(false);
        panel.setLabel(reply.error);
        player_.LoadingPanel->setActive(true);
        return;
    }
    player_.LoadingPanel->setActive(false);
    keep(services::of(player_).modelService().importModel(
        player_, reply.model, [this](engine::Object* root) { imported(root); }, false));
}

void HostedModel::imported(engine::Object* root) {
    if (player_.host().logImportCompletion) player_.engine().log().info("cargando ");
    if (!root) {
        player_.loading().parts().setLabel("Hubo problemas al cargar el modelo 3D");
        player_.LoadingPanel->setActive(true);
        return;
    }
    ModelView& view = player_.modelView();
    if (!view.place(*root, false)) return;
    ui::addGestureSet(*root);
    view.bindSliders([target = engine::ObjectRef(root)] { return target.get(); });
}

}  // namespace player
