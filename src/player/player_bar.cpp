/*
 * Wires the four buttons of the bar to the host for one audio or video item. The two prepare
 * functions build the callbacks and pass them to open, which swaps the menu for the bar and
 * installs them, so a click runs the host's start, pause or stop function with the bar's own
 * button objects. The pointers set by find are used here without a null check, so find has to run
 * before a bar is opened.
 */
#include "player/player_bar.h"

#include "player/content_player.h"

namespace player {

void showBar(engine::Object* inicio, engine::Object* pausa, engine::Object* parar, bool play, bool pause,
             bool stop) {
    inicio->setActive(play);
    pausa->setActive(pause);
    parar->setActive(stop);
}

void PlayerBar::find() {
    // In a path such as {0, 2} the 0 is the panel's button group and the 2 the button's place in
    // it, here stop. The same child is looked up twice: as an object to show or hide, and as a
    // button to listen to.
    engine::Object* const bar = player_.PlayOptions;
    botonInicio = player_.requireObject(bar, {0, 0}, "PlayOptions");
    botonPausa = player_.requireObject(bar, {0, 1}, "PlayOptions");
    botonParar = player_.requireObject(bar, {0, 2}, "PlayOptions");
    botonCerrar = player_.requireObject(bar, {0, 3}, "PlayOptions");
    botonPlay = player_.require<ui::Button>(bar, {0, 0}, "PlayOptions");
    botonPause = player_.require<ui::Button>(bar, {0, 1}, "PlayOptions");
    botonStop = player_.require<ui::Button>(bar, {0, 2}, "PlayOptions");
    botonClose = player_.require<ui::Button>(bar, {0, 3}, "PlayOptions");
}

void PlayerBar::open(std::function<void()> play, std::function<void()> pause, std::function<void()> stop) {
    player_.LoadingPanel->setActive(false);
    player_.MenuOptions->setActive(false);
    player_.PlayOptions->setActive(true);
    showBar(botonInicio, botonPausa, botonParar, true, false, false);
    botonPlay->onClick.setListener(player_, std::move(play));
    botonPause->onClick.setListener(player_, std::move(pause));
    botonStop->onClick.setListener(player_, std::move(stop));
    botonClose->onClick.setListener(player_, [this] { player_.mostrarContenidos(); });
}

void PlayerBar::prepareAudio() {
    ContentPlayer& p = player_;
    // The clip is read from the host at the click, since the lambdas hold a reference to the host
    // and not the clip.
    open([this, &p] { p.iniciarAudio(p.audio, botonPausa, botonInicio, botonParar); },
         [this, &p] { p.pausarAudio(p.audio, botonPausa, botonInicio, botonParar); },
         [this, &p] { p.pararAudio(p.audio, botonPausa, botonInicio, botonParar); });
}

void PlayerBar::prepareVideo(bool youtube, const std::string& url) {
    ContentPlayer& p = player_;
    // Unlike the audio clip, the video player is read once, when the bar opens. The url is
    // captured by value, so it outlives the caller's string.
    media::VideoSitePlayer* video = p.playback().youtubePlayer;
    open([this, &p, video, youtube,
          url] { p.iniciarVideo(video, botonPausa, botonInicio, botonParar, youtube, url); },
         [this, &p, video, youtube] { p.pausarVideo(video, botonPausa, botonInicio, botonParar, youtube); },
         [this, &p, video, youtube] { p.pararVideo(video, botonPausa, botonInicio, botonParar, youtube); });
}

}  // namespace player
