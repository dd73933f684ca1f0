#include "player/content_player.h"

#include <algorithm>
#include <cctype>

#include "platform/browser/in_app_browser.h"
#include "platform/engine/engine.h"
#include "platform/files/files.h"
#include "platform/media/audio_source.h"
#include "platform/media/download.h"
#include "platform/media/pdf_viewer.h"
#include "platform/media/video_player.h"
#include "platform/media/video_site_player.h"
#include "platform/net/http_client.h"
#include "platform/text/strings.h"
#include "shell/loading_panel.h"
#include "shell/main.h"
#include "shell/web_api.h"

namespace player {
namespace {

using engine::Object;
using shell::Main;

template <class T>
T* componentAt(Object* parent, std::initializer_list<std::size_t> path) {
    Object* object = parent;
    for (std::size_t index : path) object = object ? object->childAt(index) : nullptr;
    return object ? object->component<T>() : nullptr;
}

Object* objectAt(Object* parent, std::initializer_list<std::size_t> path) {
    Object* object = parent;
    for (std::size_t index : path) object = object ? object->childAt(index) : nullptr;
    return object;
}

void setShown(Object* object, bool shown) {
    if (object) object->setActive(shown);
}

template <class W>
void setShown(W* widget, bool shown) {
    if (widget) widget->object().setActive(shown);
}

std::string progressText() {
    return Main::valorOVacio("textLoading") + " ...";
}

void showBar(Object* inicio, Object* pausa, Object* parar, bool play, bool pause, bool stop) {
    inicio->setActive(play);
    pausa->setActive(pause);
    parar->setActive(stop);
}

void showProgress(const shell::LoadingPanelParts& panel) {
    panel.turnSpinner(panel.panel->scene().engine().time().deltaTime);
    panel.setLabel(progressText());
}

std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

std::string lastPiece(const std::string& text, char separator) {
    const std::size_t at = text.rfind(separator);
    return at == std::string::npos ? text : text.substr(at + 1);
}

}  // namespace

PlayerSettings ContentPlayer::settings;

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

std::string modelIdentifier(const std::string& url) {
    return lastPiece(lastPiece(url, '/'), '-');
}

std::string modelFileName(const std::string& poiName, const std::string& url) {
    std::string name = poiName + "-" + lastPiece(url, '/');
    while (!name.empty() && std::isspace(static_cast<unsigned char>(name.back()))) name.pop_back();
    return files::plainFileName(name);
}

void ContentPlayer::initialisePlayer() {
    auto& log = engine().log();
    const auto missing = [&log](const char* what) { log.error(std::string("Falta en la escena: ") + what); };
    loadingImage = componentAt<ui::Image>(LoadingPanel, {0});
    loadingText = componentAt<ui::Text>(LoadingPanel, {1});
    closeLoadingImage = componentAt<ui::Image>(LoadingPanel, {2});
    if (!loadingImage || !loadingText || !closeLoadingImage) missing("LoadingPanel");
    textContent = componentAt<ui::Text>(ScrollAreaText, {0, 1});
    if (!textContent) missing("ScrollAreaText");
    youtubePlayer =
        videoSitePlayerObject ? videoSitePlayerObject->component<media::VideoSitePlayer>() : nullptr;
    if (!youtubePlayer) missing("VideoSitePlayer");

    Object* const bar[] = {
        botonInicio = objectAt(PlayOptions, {0, 0}), botonPausa = objectAt(PlayOptions, {0, 1}),
        botonParar = objectAt(PlayOptions, {0, 2}), botonCerrar = objectAt(PlayOptions, {0, 3})};
    if (std::find(std::begin(bar), std::end(bar), nullptr) != std::end(bar)) missing("PlayOptions");
    botonPlay = botonInicio ? botonInicio->component<ui::Button>() : nullptr;
    botonPause = botonPausa ? botonPausa->component<ui::Button>() : nullptr;
    botonStop = botonParar ? botonParar->component<ui::Button>() : nullptr;
    botonClose = botonCerrar ? botonCerrar->component<ui::Button>() : nullptr;

    SliderEscalarModelo = objectAt(ModelOptions, {1});
    SliderRotarModelo = objectAt(ModelOptions, {2});
    SliderEscalarModeloX = objectAt(ModelOptions, {1, 0});
    SliderEscalarModeloY = objectAt(ModelOptions, {1, 1});
    SliderEscalarModeloZ = objectAt(ModelOptions, {1, 2});
    SliderRotarModeloX = objectAt(ModelOptions, {2, 0});
    SliderRotarModeloY = objectAt(ModelOptions, {2, 1});
    SliderRotarModeloZ = objectAt(ModelOptions, {2, 2});
    escalarX = componentAt<ui::Slider>(ModelOptions, {1, 0});
    escalarY = componentAt<ui::Slider>(ModelOptions, {1, 1});
    escalarZ = componentAt<ui::Slider>(ModelOptions, {1, 2});
    rotarX = componentAt<ui::Slider>(ModelOptions, {2, 0});
    rotarY = componentAt<ui::Slider>(ModelOptions, {2, 1});
    rotarZ = componentAt<ui::Slider>(ModelOptions, {2, 2});
    if (!escalarX || !escalarY || !escalarZ || !rotarX || !rotarY || !rotarZ) missing("ModelOptions");
}

// The menu -----------------------------------------------------------------------------------------------

void ContentPlayer::cargarContenidos(const std::string& poiName) {
    if (host_.resetBeforeMenu) reiniciarContenidos();
    MenuOptions->setActive(true);
    Object& buttons = MenuOptions->child(0);
    for (std::size_t i = 0; i < kContentTypes.size(); ++i) buttons.child(i).setActive(false);
    buttons.child(kCloseButton).setActive(true);
    ui::Button& close = *buttons.child(kCloseButton).component<ui::Button>();
    if (!contents) {
        PlayOptions->setActive(false);
        // A first hand-over without contents still lets the menu be closed.
        if (close.onClick.addedCount() == 0) bindMenuButton(close, [this] { hacerNuevoReconocimiento(); });
        afterMenuBuilt();
        return;
    }
    if (host_.logHasContents) engine().log().info("si tiene contenidos");
    for (std::size_t i = 0; i < kContentTypes.size(); ++i) {
        const ContentType& type = kContentTypes[i];
        const std::vector<std::string>* list = &(this->*type.items);
        if (list->empty()) continue;
        buttons.child(i).setActive(true);
        bindMenuButton(*buttons.child(i).component<ui::Button>(),
                       [this, list, word = std::string(type.word), poiName] {
                           agregarContenidosDropdown(list, word, poiName);
                       });
    }
    bindMenuButton(close, [this] { hacerNuevoReconocimiento(); });
    afterMenuBuilt();
}

void ContentPlayer::bindMenuButton(ui::Button& button, std::function<void()> listener) {
    button.onClick.removeAllListeners();
    button.onClick.addListener(std::move(listener));
}

void ContentPlayer::hacerNuevoReconocimiento() {
    pausarContenidos();
    MenuOptions->setActive(false);
    onMenuClosed();
    DropdownElementos->clearOptions();
    DropdownAnimaciones->clearOptions();
    setShown(DropdownElementos, false);
    setShown(DropdownAnimaciones, false);
}

void ContentPlayer::reiniciarContenidos() {
    pausarContenidos();
    DropdownElementos->clearOptions();
    DropdownAnimaciones->clearOptions();
    setShown(DropdownElementos, false);
    setShown(DropdownAnimaciones, false);
}

void ContentPlayer::mostrarContenidos() {
    pausarContenidos();
    MenuOptions->setActive(true);
    PlayOptions->setActive(false);
}

// The description query ----------------------------------------------------------------------------------

void ContentPlayer::agregarContenidosDropdown(const std::vector<std::string>* contenidos,
                                              const std::string& tipoContenido, const std::string& poiName) {
    setShown(DropdownElementos, true);
    DropdownElementos->clearOptions();
    auto tipoContenidos = std::make_shared<std::vector<std::string>>();
    ++latestQuery_;
    startRoutine(
        consultarDescripcionContenidos(tipoContenido, poiName, std::move(tipoContenidos), contenidos));
}

engine::Routine ContentPlayer::consultarDescripcionContenidos(
    std::string tipoContenido, std::string nombrePunto,
    std::shared_ptr<std::vector<std::string>> tipoContenidos, const std::vector<std::string>* contenidos) {
    auto& log = engine().log();
    const std::uint64_t query = latestQuery_;
    descripciones.clear();
    const std::string name = host_.shortenNameInQuery ? text::dropLastUtf8Char(nombrePunto) : nombrePunto;
    const shell::api::Command command = shell::api::descriptions(name, tipoContenido);
    log.info(host_.labelledQueryLog ? "nombre punto:" + name : name);
    log.info(host_.labelledQueryLog ? "tipo contenido:" + tipoContenido : tipoContenido);
    const auto request = services().http->post(command.url(), command.form);
    while (!request->done()) co_await engine::nextFrame();
    if (request->failed()) {
        log.info(request->error());
        co_return;
    }
    // A later tap owns the dropdown: an earlier reply must not bind its items to the later descriptions.
    if (query != latestQuery_) {
        log.info("Se descarta la respuesta de una consulta anterior de " + tipoContenido);
        co_return;
    }
    if (host_.labelledQueryLog) log.info(request->text());
    fillDropdown(tipoContenido, request->text(), std::move(tipoContenidos), contenidos, nombrePunto);
}

void ContentPlayer::fillDropdown(const std::string& tipoContenido, const std::string& reply,
                                 std::shared_ptr<std::vector<std::string>> tipoContenidos,
                                 const std::vector<std::string>* contenidos, const std::string& nombrePunto) {
    auto& log = engine().log();
    descripciones.push_back(host_.dropdownHeaderPrefix + tipoContenido);
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = reply.find('|', start);
        const std::string_view part =
            std::string_view(reply).substr(start, bar == std::string::npos ? bar : bar - start);
        log.info(part);
        descripciones.emplace_back(part);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    log.info(std::to_string(descripciones.size()));
    *tipoContenidos = descripciones;
    DropdownElementos->addOptions(std::move(*tipoContenidos));
    DropdownElementos->onValueChanged.removeAllListeners();
    DropdownElementos->onValueChanged.addListener([this, tipoContenido, contenidos, nombrePunto](int) {
        startRoutine(reproducirContenidos(tipoContenido, contenidos, nombrePunto));
    });
}

// Playback -----------------------------------------------------------------------------------------------

engine::Routine ContentPlayer::reproducirContenidos(std::string tipoContenido,
                                                    const std::vector<std::string>* contenidos,
                                                    std::string poiName) {
    auto& log = engine().log();
    pausarContenidos();
    const int value = DropdownElementos->value();
    if (value == 0) co_return;
    const auto index = static_cast<std::size_t>(value - 1);
    if (index >= contenidos->size()) co_return;
    const std::string item = (*contenidos)[index];
    log.info("url del contenido:" + item);

    LoadingPanel->setActive(true);
    const shell::LoadingPanelParts panel = shell::LoadingPanelParts::find(*LoadingPanel);
    ScrollAreaText->setActive(false);
    panel.spinner->setEnabled(true);
    panel.closeIcon->setEnabled(true);

    if (tipoContenido == "audio") {
        const auto download = media::downloadAudioClip(*services().http, item);
        while (!download.done()) {
            co_await engine::nextFrame();
            showProgress(panel);
        }
        if (download.failed()) {
            log.info(Main::valorOVacio("errorDownload") + ":" + download.error());
            showLoadingFailure(download.error());
            co_return;
        }
        LoadingPanel->setActive(false);
        audio->playOnAwake = false;
        audio->setClip(download.value());
        prepareAudioBar();
    } else if (tipoContenido == "imagen") {
        const auto download = media::downloadTexture(*services().http, item);
        while (!download.done()) {
            co_await engine::nextFrame();
            showProgress(panel);
        }
        if (download.failed()) {
            log.info("Error descarga imagen:" + download.error());
            showLoadingFailure(download.error());
            co_return;
        }
        LoadingPanel->setActive(false);
        imageGPS->object().setActive(true);
        imageGPS->texture = download.value();
        imageGPS->texture->name = item;
        imageGPS->color.a = 1;
    } else if (tipoContenido == "video") {
        playVideo(item);
    } else if (tipoContenido == "modelo") {
        ModelOptions->setActive(true);
        const auto download = media::downloadBytes(*services().http, item);
        while (!download.done()) {
            co_await engine::nextFrame();
            showProgress(panel);
        }
        if (download.failed()) {
            log.info("Error descarga modelo:" + download.error());
            showLoadingFailure(download.error());
            co_return;
        }
        if (item.find(settings.modelServiceDomain) != std::string::npos) {
            showModelServiceModel(item);
        } else {
            saveModel(item, poiName, download.bytes());
        }
    } else if (tipoContenido == "web") {
        playWeb(item);
    } else if (tipoContenido == "texto") {
        playText(item);
    } else if (tipoContenido == "pdf") {
        openPdf(item);
    }
}

void ContentPlayer::showLoadingFailure(const std::string& error) {
    const shell::LoadingPanelParts panel = shell::LoadingPanelParts::find(*LoadingPanel);
    panel.setLabel(error);
    panel.spinner->setEnabled(false);
    panel.closeIcon->setEnabled(true);
}

void ContentPlayer::playVideo(const std::string& item) {
    if (auto address = media::mediaAddress(item, "played"); !address) {
        engine().log().info(address.error());
        showLoadingFailure(address.error());
        return;
    }
    imageGPS->object().setActive(true);
    imageGPS->texture = whiteTexture;
    const bool youtube = isVideoSiteLink(item);
    if (youtube) {
        youtubePlayer->preload(item);
    } else if (!host_.plainVideoOnPlay) {
        youtubePlayer->videoPlayer->url = item;
    }
    prepareVideoBar(youtube, item);
}

void ContentPlayer::playWeb(const std::string& item) {
    LoadingPanel->setActive(false);
    PlayOptions->setActive(false);
    const std::string extension = webExtension(item);
    engine().log().info(extension);
    if (upper(extension) == ".PDF") {
        openPdf(item);
        return;
    }
    if (auto opened = services().browser->open(item); !opened) {
        engine().log().info(opened.error());
        LoadingPanel->setActive(true);
        showLoadingFailure(opened.error());
    }
}

void ContentPlayer::playText(const std::string& item) {
    ScrollAreaText->setActive(true);
    loadingText->setText("");
    textContent->setText(item);
    loadingImage->setEnabled(false);
    closeLoadingImage->setEnabled(true);
}

void ContentPlayer::openPdf(const std::string& item) {
    LoadingPanel->setActive(false);
    PlayOptions->setActive(false);
    pdfViewerObj->setActive(true);
    pdfViewer->onError.removeListenersOf(*this);
    pdfViewer->onError.addListener(*this, [this](const std::string& error) {
        engine().log().info(error);
        LoadingPanel->setActive(true);
        showLoadingFailure(error);
    });
    pdfViewer->loadDocumentFromUrl(item, 0);
}

void ContentPlayer::showModelServiceModel(const std::string& item) {
    if (host_.logModelServiceUrl) engine().log().info(item);
    validarCredencialesSketchfab(modelIdentifier(item));
    wireModelBar();
}

void ContentPlayer::saveModel(const std::string& item, const std::string& poiName,
                              std::span<const std::uint8_t> bytes) {
    const auto folder = services().privateDataFolder;
    const auto path = folder / modelFileName(poiName, item);
    auto error = files::ensureFolder(folder);
    if (!error) error = files::writeFileReplacing(path, bytes);
    if (error) {
        engine().log().info("No se pudo guardar el modelo: " + *error);
        showLoadingFailure("No se pudo guardar el modelo: " + *error);
        return;
    }
    wireModelBar();
    cargarModelo3D(path);
}

void ContentPlayer::cargarModelo3D(const std::filesystem::path& path) {
    engine().log().info("Modelo guardado en " + path.string());
}

void ContentPlayer::validarCredencialesSketchfab(const std::string& urlModelo) {
    engine().log().info("Modelo del servicio de modelos 3D: " + urlModelo);
}

// The model bar ------------------------------------------------------------------------------------------

void ContentPlayer::wireModelBar() {
    Object& buttons = ModelOptions->child(0);
    bindMenuButton(*buttons.child(0).component<ui::Button>(), [this] { mostrarOcultarSliders("escalar"); });
    bindMenuButton(*buttons.child(1).component<ui::Button>(), [this] { mostrarOcultarSliders("rotar"); });
    bindMenuButton(*buttons.child(2).component<ui::Button>(), [this] { mostrarContenidos(); });
    setShown(SliderEscalarModelo, false);
    setShown(SliderRotarModelo, false);
    MenuOptions->setActive(false);
}

void ContentPlayer::mostrarOcultarSliders(const std::string& opcion) {
    if (opcion != "escalar" && opcion != "rotar") return;
    setShown(SliderEscalarModelo, opcion == "escalar");
    setShown(SliderRotarModelo, opcion == "rotar");
}

// The stop and the player bar ----------------------------------------------------------------------------

void ContentPlayer::pausarContenidos() {
    if (audio->clip()) audio->setClip(nullptr);
    imageGPS->color = ui::Color{1, 1, 1, 1};
    imageGPS->texture = whiteTexture;
    youtubePlayer->stop();
    youtubePlayer->videoPlayer->stop();
    setShown(DropdownAnimaciones, false);
    for (const auto& child : model3d->children()) child->destroy();
    for (const auto& child : ARCamera->children())
        if (child->name() != "PositionFor2D" && child->name() != "VideoBackground") child->destroy();
    loadingText->setText("");
    textContent->setText("");
    ScrollAreaText->setActive(false);
    ModelOptions->setActive(false);
    MenuOptions->setActive(true);
    imageGPS->object().setActive(true);
    imageGPS->texture = whiteTexture;
    imageGPS->object().setActive(false);
    pdfViewerObj->setActive(false);
}

void ContentPlayer::showBarButtons(bool play, bool pause, bool stop) {
    showBar(botonInicio, botonPausa, botonParar, play, pause, stop);
}

void ContentPlayer::prepareAudioBar() {
    LoadingPanel->setActive(false);
    MenuOptions->setActive(false);
    PlayOptions->setActive(true);
    for (ui::Button* button : {botonPlay, botonPause, botonStop, botonClose})
        button->onClick.removeAllListeners();
    showBarButtons(true, false, false);
    botonPlay->onClick.addListener([this] { iniciarAudio(audio, botonPausa, botonInicio, botonParar); });
    botonPause->onClick.addListener([this] { pausarAudio(audio, botonPausa, botonInicio, botonParar); });
    botonStop->onClick.addListener([this] { pararAudio(audio, botonPausa, botonInicio, botonParar); });
    botonClose->onClick.addListener([this] { mostrarContenidos(); });
}

void ContentPlayer::prepareVideoBar(bool youtube, const std::string& url) {
    LoadingPanel->setActive(false);
    MenuOptions->setActive(false);
    PlayOptions->setActive(true);
    for (ui::Button* button : {botonPlay, botonPause, botonStop, botonClose})
        button->onClick.removeAllListeners();
    showBarButtons(true, false, false);
    media::VideoSitePlayer* video = youtubePlayer;
    botonPlay->onClick.addListener([this, video, youtube, url] {
        iniciarVideo(video, botonPausa, botonInicio, botonParar, youtube, url);
    });
    botonPause->onClick.addListener(
        [this, video, youtube] { pausarVideo(video, botonPausa, botonInicio, botonParar, youtube); });
    botonStop->onClick.addListener(
        [this, video, youtube] { pararVideo(video, botonPausa, botonInicio, botonParar, youtube); });
    botonClose->onClick.addListener([this] { mostrarContenidos(); });
}

void ContentPlayer::iniciarAudio(media::AudioSource* source, Object* pausa, Object* inicio, Object* parar) {
    if (source->isPlaying() || !source->activeAndEnabled()) return;
    source->play();
    showBar(inicio, pausa, parar, false, true, true);
}

void ContentPlayer::pausarAudio(media::AudioSource* source, Object* pausa, Object* inicio, Object* parar) {
    if (!source->isPlaying()) return;
    source->pause();
    showBar(inicio, pausa, parar, true, false, true);
}

void ContentPlayer::pararAudio(media::AudioSource* source, Object* pausa, Object* inicio, Object* parar) {
    source->stop();
    showBar(inicio, pausa, parar, true, false, false);
}

void ContentPlayer::showVideoTexture() {
    imageGPS->object().setActive(true);
    imageGPS->texture = YoutubeTexture;
}

void ContentPlayer::iniciarVideo(media::VideoSitePlayer* video, Object* pausa, Object* inicio, Object* parar,
                                 bool youtube, const std::string& url) {
    showVideoTexture();
    if (youtube) {
        if (host_.videoSiteDebug) video->debug = true;
        video->play();
    } else if (host_.plainVideoOnPlay) {
        // One registration at a time: ErrorVideo removes it when it reports.
        if (!video->videoPlayer->hasErrorListener(*this))
            video->videoPlayer->addErrorListener(
                *this, [this](media::VideoPlayer& source, const std::string& message) {
                    ErrorVideo(source, message);
                });
        DownloadVideo(url, video->videoPlayer);
    } else {
        video->videoPlayer->play();
    }
    showBar(inicio, pausa, parar, false, true, true);
}

void ContentPlayer::iniciarVideo(media::VideoSitePlayer* video, Object* pausa, Object* inicio, Object* parar,
                                 bool youtube) {
    iniciarVideo(video, pausa, inicio, parar, youtube, {});
}

void ContentPlayer::pausarVideo(media::VideoSitePlayer* video, Object* pausa, Object* inicio, Object* parar,
                                bool youtube) {
    showVideoTexture();
    if (youtube)
        video->pause();
    else
        video->videoPlayer->pause();
    showBar(inicio, pausa, parar, true, false, true);
}

void ContentPlayer::pararVideo(media::VideoSitePlayer* video, Object* pausa, Object* inicio, Object* parar,
                               bool youtube) {
    showVideoTexture();
    if (youtube)
        video->stop();
    else
        video->videoPlayer->stop();
    showBar(inicio, pausa, parar, true, false, false);
}

void ContentPlayer::DownloadVideo(const std::string& url, media::VideoPlayer* source) {
    engine().log().info("descargando video");
    engine().log().info(url);
    source->source = media::VideoPlayer::Source::Url;
    source->playOnAwake = false;
    source->url = url;
    source->play();
}

void ContentPlayer::ErrorVideo(media::VideoPlayer& source, const std::string& message) {
    LoadingPanel->setActive(true);
    const shell::LoadingPanelParts panel = shell::LoadingPanelParts::find(*LoadingPanel);
    panel.setLabel(message);
    panel.spinner->setEnabled(false);
    panel.closeIcon->setEnabled(true);
    source.removeErrorListeners(*this);
}

// The 3D-model service account ---------------------------------------------------------------------------

engine::Routine ContentPlayer::obtenerCredencialesSketchfab() {
    const shell::api::Command command = shell::api::modelServiceAccount(settings.modelServiceAccount);
    const auto request = services().http->post(command.url(), command.form);
    while (!request->done()) co_await engine::nextFrame();
    if (request->failed()) {
        engine().log().info(request->error());
        co_return;
    }
    const std::string& reply = request->text();
    if (reply == "no existe") co_return;
    const auto parts = text::split(reply, '|');
    sketchfabEmail = parts[0];
    sketchfabPassword = parts.size() > 1 ? parts[1] : std::string{};
}

}  // namespace player
