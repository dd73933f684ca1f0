#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/texture.h"
#include "platform/ui/widgets.h"
#include "player/content_types.h"
#include "player/description_query.h"
#include "player/host_differences.h"
#include "player/hosted_model.h"
#include "player/loading_view.h"
#include "player/model_file.h"
#include "player/model_view.h"
#include "player/playback.h"
#include "player/player_bar.h"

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

// The content player that both viewing screens share: the content menu, and the operations of its parts
// (the description query and its dropdown, playback by type, the player bar, the model view, the loading
// panel). Each screen's controller derives from it and says through HostDifferences how it drives it.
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
    void escalarObjeto(engine::Object* objeto);
    void rotarObjeto(engine::Object* objeto);

    // A saved model file: a routine that waits 3 seconds, then starts its load.
    engine::Routine cargarModelo3D(std::filesystem::path url);
    void cargarModelo(const std::filesystem::path& url);
    void OnLoad(const models::LoadContext& assetLoaderContext);
    void OnProgress(const models::LoadContext& assetLoaderContext, float progress);
    void OnError(const models::LoadError& obj);
    // The animation dropdown, while the model root is alive.
    void FullPostLoadSetup();
    void PostLoadSetup();
    void ejecutarAnimacion(const std::string& animacion);

    // A model page of the hosting service.
    engine::Routine obtenerCredencialesSketchfab();
    void validarCredencialesSketchfab(const std::string& urlModelo);
    void descargarModeloSketchfab(const std::string& urlModelo);

    const HostDifferences& host() const { return host_; }
    PlayerBar& bar() { return bar_; }
    DescriptionQuery& query() { return query_; }
    Playback& playback() { return playback_; }
    ModelView& modelView() { return modelView_; }
    ModelFile& modelFile() { return modelFile_; }
    HostedModel& hostedModel() { return hostedModel_; }
    LoadingView& loading() { return loading_; }

    bool contents = false;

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

  protected:
    explicit ContentPlayer(HostDifferences host) : host_(std::move(host)) {}

    // The lookups by position, when the host's screen starts; the host then asks for the 3D-model service
    // account (obtenerCredencialesSketchfab).
    void initialisePlayer();
    // Host state that the player changes: the recognition screen's target-name label on a new scan, the
    // GPS explorer's route-point step after the menu is built.
    virtual void onMenuClosed() {}
    virtual void afterMenuBuilt([[maybe_unused]] const std::string& poiName) {}

  private:
    void emptyDropdowns();

    HostDifferences host_;
    LoadingView loading_{*this};
    PlayerBar bar_{*this};
    DescriptionQuery query_{*this};
    Playback playback_{*this};
    ModelView modelView_{*this};
    ModelFile modelFile_{*this};
    HostedModel hostedModel_{*this};
};

}  // namespace player
