#include "player/loading_view.h"

#include "platform/engine/engine.h"
#include "player/content_player.h"
#include "shell/main.h"

namespace player {

void LoadingView::find() {
    loadingImage = player_.require<ui::Image>(player_.LoadingPanel, {0}, "LoadingPanel");
    loadingText = player_.require<ui::Text>(player_.LoadingPanel, {1}, "LoadingPanel");
    closeLoadingImage = player_.require<ui::Image>(player_.LoadingPanel, {2}, "LoadingPanel");
}

shell::LoadingPanelParts LoadingView::parts() const {
    return {player_.LoadingPanel, loadingImage, loadingText, closeLoadingImage};
}

void LoadingView::open() {
    player_.LoadingPanel->setActive(true);
    player_.ScrollAreaText->setActive(false);
    const shell::LoadingPanelParts panel = parts();
    panel.spinner->setEnabled(true);
    panel.closeIcon->setEnabled(true);
}

void LoadingView::showProgress() const {
    const shell::LoadingPanelParts panel = parts();
    panel.turnSpinner(player_.engine().time().deltaTime);
    panel.setLabel(shell::Main::valorOVacio("textLoading") + " ...");
}

void LoadingView::showFailure(const std::string& error) const {
    parts().setMessage(error);
}

void LoadingView::reportFailure(const std::string& error) const {
    player_.engine().log().info(error);
    player_.LoadingPanel->setActive(true);
    showFailure(error);
}

}  // namespace player
