#pragma once

#include <functional>
#include <string>

#include "platform/engine/object.h"
#include "platform/ui/widgets.h"

namespace player {

class ContentPlayer;

// The player bar: play, pause, stop and close for the audio or video item being played.
class PlayerBar {
  public:
    explicit PlayerBar(ContentPlayer& player) : player_(player) {}

    // The bar's buttons, by position, when the host's screen starts.
    void find();
    // Opens the bar for an audio clip, or for a video (a video-site link when `youtube`).
    void prepareAudio();
    void prepareVideo(bool youtube, const std::string& url);

    engine::Object* botonInicio = nullptr;
    engine::Object* botonPausa = nullptr;
    engine::Object* botonParar = nullptr;
    engine::Object* botonCerrar = nullptr;
    ui::Button* botonPlay = nullptr;
    ui::Button* botonPause = nullptr;
    ui::Button* botonStop = nullptr;
    ui::Button* botonClose = nullptr;

  private:
    // The bar shown with only play offered, the menu hidden, and the buttons' listeners replaced.
    void open(std::function<void()> play, std::function<void()> pause, std::function<void()> stop);

    ContentPlayer& player_;
};

// Which of play, pause and stop the bar offers.
void showBar(engine::Object* inicio, engine::Object* pausa, engine::Object* parar, bool play, bool pause,
             bool stop);

}  // namespace player
