#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/texture.h"
#include "platform/ui/widgets.h"
#include "player/content_types.h"
#include "player/host_differences.h"

namespace media {
class AudioSource;
class VideoPlayer;
class VideoSitePlayer;
class PdfViewer;
}  // namespace media

namespace player {

// Deployment settings of the player.
struct PlayerSettings {
    std::string modelServiceDomain = "sketchfab.com";  // model pages of the 3D-model hosting service
    std::string videoShortLinkDomain = "youtu.be";     // the video site's short links
    std::string modelServiceAccount = "models@brivanta.test";
};

// The content player that both viewing screens share: the content menu, the description query and its
// dropdown, playback by type, the player bar and the stop. Each screen's controller derives from it and
// says through HostDifferences how it drives it.
class ContentPlayer : public engine::Component, public ItemLists {
  public:
    static PlayerSettings settings;

    // Hand-over from the host: the lists are filled and `contents` set.
    void cargarContenidos(const std::string& poiName);
    void hacerNuevoReconocimiento();
    void reiniciarContenidos();
    void mostrarContenidos();

    void agregarContenidosDropdown(const std::vector<std::string>* contenidos,
                                   const std::string& tipoContenido, const std::string& poiName);
    engine::Routine consultarDescripcionContenidos(std::string tipoContenido, std::string nombrePunto,
                                                   std::shared_ptr<std::vector<std::string>> tipoContenidos,
                                                   const std::vector<std::string>* contenidos);
    engine::Routine reproducirContenidos(std::string tipoContenido,
                                         const std::vector<std::string>* contenidos, std::string poiName);

    void pausarContenidos();
    void iniciarAudio(media::AudioSource* audio, engine::Object* botonPausa, engine::Object* botonInicio,
                      engine::Object* botonParar);
    void pausarAudio(media::AudioSource* audio, engine::Object* botonPausa, engine::Object* botonInicio,
                     engine::Object* botonParar);
    void pararAudio(media::AudioSource* audio, engine::Object* botonPausa, engine::Object* botonInicio,
                    engine::Object* botonParar);
    void iniciarVideo(media::VideoSitePlayer* video, engine::Object* botonPausa, engine::Object* botonInicio,
                      engine::Object* botonParar, bool youtube, const std::string& url);
    // The recognition screen's form: a plain video's URL was given to the video player at the pick.
    void iniciarVideo(media::VideoSitePlayer* video, engine::Object* botonPausa, engine::Object* botonInicio,
                      engine::Object* botonParar, bool youtube);
    void pausarVideo(media::VideoSitePlayer* video, engine::Object* botonPausa, engine::Object* botonInicio,
                     engine::Object* botonParar, bool youtube);
    void pararVideo(media::VideoSitePlayer* video, engine::Object* botonPausa, engine::Object* botonInicio,
                    engine::Object* botonParar, bool youtube);
    void DownloadVideo(const std::string& url, media::VideoPlayer* source);
    void ErrorVideo(media::VideoPlayer& source, const std::string& message);

    void mostrarOcultarSliders(const std::string& opcion);

    engine::Routine obtenerCredencialesSketchfab();
    // The model viewer takes over from here: a saved model file, or a model page of the hosting service.
    virtual void cargarModelo3D(const std::filesystem::path& path);
    virtual void validarCredencialesSketchfab(const std::string& urlModelo);

    const HostDifferences& host() const { return host_; }

    bool contents = false;
    std::vector<std::string> descripciones;
    std::optional<std::string> sketchfabEmail;
    std::optional<std::string> sketchfabPassword;
    engine::Object* modelRoot = nullptr;
    engine::Object* model = nullptr;

    // Set in the scene.
    engine::Object* MenuOptions = nullptr;
    engine::Object* PlayOptions = nullptr;
    engine::Object* ModelOptions = nullptr;
    ui::Dropdown* DropdownElementos = nullptr;
    ui::Dropdown* DropdownAnimaciones = nullptr;
    engine::Object* LoadingPanel = nullptr;
    engine::Object* ScrollAreaText = nullptr;
    ui::RawImage* imageGPS = nullptr;
    engine::TexturePtr whiteTexture;
    engine::TexturePtr YoutubeTexture;
    engine::Object* videoSitePlayerObject = nullptr;
    media::AudioSource* audio = nullptr;
    media::PdfViewer* pdfViewer = nullptr;
    engine::Object* pdfViewerObj = nullptr;
    engine::Object* model3d = nullptr;
    engine::Object* ARCamera = nullptr;

    // Found by position when the screen starts.
    ui::Image* loadingImage = nullptr;
    ui::Text* loadingText = nullptr;
    ui::Image* closeLoadingImage = nullptr;
    ui::Text* textContent = nullptr;
    media::VideoSitePlayer* youtubePlayer = nullptr;
    engine::Object* botonInicio = nullptr;
    engine::Object* botonPausa = nullptr;
    engine::Object* botonParar = nullptr;
    engine::Object* botonCerrar = nullptr;
    ui::Button* botonPlay = nullptr;
    ui::Button* botonPause = nullptr;
    ui::Button* botonStop = nullptr;
    ui::Button* botonClose = nullptr;
    engine::Object* SliderEscalarModelo = nullptr;
    engine::Object* SliderRotarModelo = nullptr;
    engine::Object* SliderEscalarModeloX = nullptr;
    engine::Object* SliderEscalarModeloY = nullptr;
    engine::Object* SliderEscalarModeloZ = nullptr;
    engine::Object* SliderRotarModeloX = nullptr;
    engine::Object* SliderRotarModeloY = nullptr;
    engine::Object* SliderRotarModeloZ = nullptr;
    ui::Slider* escalarX = nullptr;
    ui::Slider* escalarY = nullptr;
    ui::Slider* escalarZ = nullptr;
    ui::Slider* rotarX = nullptr;
    ui::Slider* rotarY = nullptr;
    ui::Slider* rotarZ = nullptr;

  protected:
    explicit ContentPlayer(HostDifferences host) : host_(std::move(host)) {}

    // The lookups by position, when the host's screen starts; the host then asks for the 3D-model service
    // account (obtenerCredencialesSketchfab).
    void initialisePlayer();
    // Host state that the player changes: the recognition screen's target-name label on a new scan, the
    // GPS explorer's route-point step after the menu is built.
    virtual void onMenuClosed() {}
    virtual void afterMenuBuilt() {}

  private:
    struct Download;

    void bindMenuButton(ui::Button& button, std::function<void()> listener);
    void prepareAudioBar();
    void prepareVideoBar(bool youtube, const std::string& url);
    void showBarButtons(bool play, bool pause, bool stop);
    void showVideoTexture();
    void wireModelBar();
    void showLoadingFailure(const std::string& error);
    void fillDropdown(const std::string& tipoContenido, const std::string& reply,
                      std::shared_ptr<std::vector<std::string>> tipoContenidos,
                      const std::vector<std::string>* contenidos, const std::string& nombrePunto);
    void playVideo(const std::string& item);
    void playWeb(const std::string& item);
    void playText(const std::string& item);
    void openPdf(const std::string& item);
    void saveModel(const std::string& item, const std::string& poiName, std::span<const std::uint8_t> bytes);
    void showModelServiceModel(const std::string& item);

    HostDifferences host_;
    std::uint64_t latestQuery_ = 0;
};

bool isVideoSiteLink(const std::string& item);
// The text from the item's last "." to its end, when that "." comes after the last "/" and is not the
// last character.
std::string webExtension(const std::string& item);
// The last "-"-separated piece of the last "/"-separated piece of a model page's URL.
std::string modelIdentifier(const std::string& url);
// "poiName-<last piece of the URL>", trailing white space removed, reduced to a plain file name.
std::string modelFileName(const std::string& poiName, const std::string& url);

}  // namespace player
