#include "player/playback.h"

#include <algorithm>
#include <cctype>

#include "platform/browser/in_app_browser.h"
#include "platform/engine/engine.h"
#include "platform/media/audio_source.h"
#include "platform/media/download.h"
#include "platform/media/pdf_viewer.h"
#include "platform/media/video_player.h"
#include "platform/media/video_site_player.h"
#include "platform/net/http_client.h"
#include "platform/services/services.h"
#include "player/content_player.h"
#include "shell/main.h"

namespace player {
namespace {

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

}  // namespace

bool isVideoSiteLink(const std::string& item) {
    return item.find("youtube") != std::string::npos ||
           item.find(ContentPlayer::settings.videoShortLinkDomain) != std::string::npos;
}

std::string webExtension(const std::string& item) {
    const std::size_t dot = item.rfind('.');
    const std::size_t slash = item.rfind('/');
    if (dot == std::string::npos || dot + 1 == item.size()) return {};
    if (slash != std::string::npos && dot < slash) return {};
    return item.substr(dot);
}

void Playback::find() {
    textContent = player_.require<ui::Text>(player_.ScrollAreaText, {0, 1}, "ScrollAreaText");
    youtubePlayer = player_.videoSitePlayerObject
                        ? player_.videoSitePlayerObject->component<media::VideoSitePlayer>()
                        : nullptr;
    if (!youtubePlayer) player_.reportMissing("VideoSitePlayer");
}

engine::Routine Playback::play(std::string tipoContenido, const std::vector<std::string>* contenidos,
                               std::string poiName) {
    player_.pausarContenidos();
    const int value = player_.DropdownElementos->value();
    if (value == 0) co_return;
    const auto index = static_cast<std::size_t>(value - 1);
    if (index >= contenidos->size()) co_return;
    const std::string item = (*contenidos)[index];
    player_.engine().log().info("url del contenido:" + item);
    player_.loading().open();

    if (tipoContenido == "audio") {
        co_await playAudio(item);
    } else if (tipoContenido == "imagen") {
        co_await playImage(item);
    } else if (tipoContenido == "video") {
        playVideo(item);
    } else if (tipoContenido == "modelo") {
        co_await playModel(item, poiName);
    } else if (tipoContenido == "web") {
        playWeb(item);
    } else if (tipoContenido == "texto") {
        playText(item);
    } else if (tipoContenido == "pdf") {
        openPdf(item);
    }
}

template <class Download>
engine::Task<bool> Playback::downloaded(const Download& download, std::string failureLog) {
    co_await engine::waitFor(download, [this] { player_.loading().showProgress(); });
    if (!download.failed()) co_return true;
    player_.engine().log().info(failureLog + download.error());
    player_.loading().showFailure(download.error());
    co_return false;
}

engine::Routine Playback::playAudio(std::string item) {
    const auto download = media::downloadAudioClip(services::of(player_).http(), item);
    if (!co_await downloaded(download, shell::Main::valorOVacio("errorDownload") + ":")) co_return;
    player_.LoadingPanel->setActive(false);
    player_.audio->playOnAwake = false;
    player_.audio->setClip(download.value());
    player_.bar().prepareAudio();
}

engine::Routine Playback::playImage(std::string item) {
    services::Services& services = services::of(player_);
    const auto download = media::downloadTexture(services.http(), services.images(), item);
    if (!co_await downloaded(download, "Error descarga imagen:")) co_return;
    player_.LoadingPanel->setActive(false);
    ui::RawImage& image = *player_.imageGPS;
    image.object().setActive(true);
    image.texture = download.value();
    image.texture->name = item;
    image.color.a = 1;
}

engine::Routine Playback::playModel(std::string item, std::string poiName) {
    player_.ModelOptions->setActive(true);
    const auto download = media::downloadBytes(services::of(player_).http(), item);
    if (!co_await downloaded(download, "Error descarga modelo:")) co_return;
    player_.modelView().show(item, poiName, download.bytes());
}

void Playback::playVideo(const std::string& item) {
    if (const auto checked = media::mediaAddress(item, "played"); !checked) {
        player_.engine().log().info(checked.error());
        player_.loading().showFailure(checked.error());
        return;
    }
    player_.imageGPS->object().setActive(true);
    player_.imageGPS->texture = player_.whiteTexture;
    const bool youtube = isVideoSiteLink(item);
    if (youtube) {
        youtubePlayer->preload(item);
    } else if (!player_.host().plainVideoOnPlay) {
        youtubePlayer->videoPlayer->url = item;
    }
    player_.bar().prepareVideo(youtube, item);
}

void Playback::playWeb(const std::string& item) {
    player_.LoadingPanel->setActive(false);
    player_.PlayOptions->setActive(false);
    const std::string extension = webExtension(item);
    player_.engine().log().info(extension);
    if (upper(extension) == ".PDF") {
        openPdf(item);
        return;
    }
    if (auto opened = services::of(player_).browser().open(item); !opened)
        player_.loading().reportFailure(opened.error());
}

void Playback::playText(const std::string& item) {
    player_.ScrollAreaText->setActive(true);
    player_.loading().loadingText->setText("");
    textContent->setText(item);
    player_.loading().loadingImage->setEnabled(false);
    player_.loading().closeLoadingImage->setEnabled(true);
}

void Playback::openPdf(const std::string& item) {
    player_.LoadingPanel->setActive(false);
    player_.PlayOptions->setActive(false);
    player_.pdfViewerObj->setActive(true);
    media::PdfViewer& viewer = *player_.pdfViewer;
    viewer.onError.removeListenersOf(player_);
    viewer.onError.addListener(player_,
                               [this](const std::string& error) { player_.loading().reportFailure(error); });
    viewer.loadDocumentFromUrl(item, 0);
}

void Playback::stop() {
    ContentPlayer& p = player_;
    if (p.audio->clip()) p.audio->setClip(nullptr);
    p.imageGPS->color = ui::Color{1, 1, 1, 1};
    p.imageGPS->texture = p.whiteTexture;
    youtubePlayer->stop();
    youtubePlayer->videoPlayer->stop();
    p.DropdownAnimaciones->object().setActive(false);
    for (const auto& child : p.model3d->children()) child->destroy();
    for (const auto& child : p.ARCamera->children())
        if (child->name() != "PositionFor2D" && child->name() != "VideoBackground") child->destroy();
    p.loading().loadingText->setText("");
    textContent->setText("");
    p.ScrollAreaText->setActive(false);
    p.ModelOptions->setActive(false);
    p.MenuOptions->setActive(true);
    p.imageGPS->object().setActive(true);
    p.imageGPS->texture = p.whiteTexture;
    p.imageGPS->object().setActive(false);
    p.pdfViewerObj->setActive(false);
}

void Playback::startAudio(media::AudioSource* source, engine::Object* pausa, engine::Object* inicio,
                          engine::Object* parar) {
    if (source->isPlaying() || !source->activeAndEnabled()) return;
    source->play();
    showBar(inicio, pausa, parar, false, true, true);
}

void Playback::pauseAudio(media::AudioSource* source, engine::Object* pausa, engine::Object* inicio,
                          engine::Object* parar) {
    if (!source->isPlaying()) return;
    source->pause();
    showBar(inicio, pausa, parar, true, false, true);
}

void Playback::stopAudio(media::AudioSource* source, engine::Object* pausa, engine::Object* inicio,
                         engine::Object* parar) {
    source->stop();
    showBar(inicio, pausa, parar, true, false, false);
}

void Playback::showVideoTexture() {
    player_.imageGPS->object().setActive(true);
    player_.imageGPS->texture = player_.YoutubeTexture;
}

void Playback::startVideo(media::VideoSitePlayer* video, engine::Object* pausa, engine::Object* inicio,
                          engine::Object* parar, bool youtube, const std::string& url) {
    showVideoTexture();
    if (youtube) {
        if (player_.host().videoSiteDebug) video->debug = true;
        video->play();
    } else if (player_.host().plainVideoOnPlay) {
        // Registered again at every play: ErrorVideo removes the listeners when it reports.
        video->videoPlayer->removeErrorListeners(player_);
        video->videoPlayer->addErrorListener(player_,
                                             [this](media::VideoPlayer& source, const std::string& message) {
                                                 player_.ErrorVideo(source, message);
                                             });
        player_.DownloadVideo(url, video->videoPlayer);
    } else {
        video->videoPlayer->play();
    }
    showBar(inicio, pausa, parar, false, true, true);
}

void Playback::pauseVideo(media::VideoSitePlayer* video, engine::Object* pausa, engine::Object* inicio,
                          engine::Object* parar, bool youtube) {
    showVideoTexture();
    if (youtube)
        video->pause();
    else
        video->videoPlayer->pause();
    showBar(inicio, pausa, parar, true, false, true);
}

void Playback::stopVideo(media::VideoSitePlayer* video, engine::Object* pausa, engine::Object* inicio,
                         engine::Object* parar, bool youtube) {
    showVideoTexture();
    if (youtube)
        video->stop();
    else
        video->videoPlayer->stop();
    showBar(inicio, pausa, parar, true, false, false);
}

void Playback::downloadVideo(const std::string& url, media::VideoPlayer* source) {
    player_.engine().log().info("descargando video");
    player_.engine().log().info(url);
    source->source = media::VideoPlayer::Source::Url;
    source->playOnAwake = false;
    source->url = url;
    source->play();
}

void Playback::videoError(media::VideoPlayer& source, const std::string& message) {
    player_.LoadingPanel->setActive(true);
    player_.loading().showFailure(message);
    source.removeErrorListeners(player_);
}

}  // namespace player
