#pragma once

#include <string>

#include "platform/ui/widgets.h"
#include "shell/loading_panel.h"

namespace player {

class ContentPlayer;

// The player's loading panel: the spinner while an item downloads, then its failure or nothing.
class LoadingView {
  public:
    explicit LoadingView(ContentPlayer& player) : player_(player) {}

    // The panel's parts, by position, when the host's screen starts.
    void find();
    // Shows the panel waiting, with the text area hidden.
    void open();
    // One frame of waiting: the spinner turns and the label says that the item loads.
    void showProgress() const;
    void showFailure(const std::string& error) const;
    // The failure logged at information level too.
    void reportFailure(const std::string& error) const;

    shell::LoadingPanelParts parts() const;

    ui::Image* loadingImage = nullptr;
    ui::Text* loadingText = nullptr;
    ui::Image* closeLoadingImage = nullptr;

  private:
    ContentPlayer& player_;
};

}  // namespace player
