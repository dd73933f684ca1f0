/*
 * Turns one AppSettings value into an engine that is ready for its first scene. The settings go
 * two ways: into services that the engine then takes over, and into static settings of other
 * modules, which belong to the process and not to one engine. The camera picture is decoded and
 * the scenes are registered last, on the finished engine. A camera picture that fails to load is
 * reported and does not stop the engine from being created.
 */
#include "app/app.h"

#include "authoring/create_poi.h"
#include "authoring/scene.h"
#include "gps/contenido_gps.h"
#include "gps/scene.h"
#include "platform/engine/texture.h"
#include "platform/files/files.h"
#include "platform/gallery/gallery.h"
#include "platform/media/decode.h"
#include "platform/media/image_decoder.h"
#include "platform/models/model_loader.h"
#include "platform/modelservice/model_service_client.h"
#include "platform/net/http_client.h"
#include "platform/recognition/cloud_recognition.h"
#include "platform/services/services.h"
#include "platform/text/numbers.h"
#include "player/content_player.h"
#include "recognition/scene.h"
#include "shell/main.h"
#include "shell/scene.h"

namespace app {
namespace {

// The camera's still picture at the size the screen asks for, scaled once for each new size.
class CameraStill {
  public:
    explicit CameraStill(engine::Texture picture) : picture_(std::move(picture)) {}

    // Scales from the full picture each time, never from the last scaled one, so repeated resizing
    // does not add up losses. While the asked size equals that of `shown_`, the kept result is
    // returned without scaling. A width of 800 after 1024 scales once; the next call at 800 does
    // not.
    engine::Texture compose(int width, int height) {
        if (shown_.width != width || shown_.height != height)
            shown_ = engine::scaledTo(picture_, width, height);
        return shown_;
    }

  private:
    // The decoded original, left unchanged so that every new size starts from it.
    engine::Texture picture_;
    engine::Texture shown_;
};

// A file that cannot be read and bytes that cannot be decoded both come back as a failed Result,
// so the caller has one error path.
text::Result<engine::Texture> readCameraImage(const std::filesystem::path& file) {
    std::string bytes;
    if (auto read = files::readFile(file, bytes); !read) return text::failure(read.error());
    return media::decodeImage({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

// The camera image under the UI, decoded once now. One that cannot be read leaves the screen grey and
// says so in the log's first frame, when the front end's log is listening.
void showCameraImage(engine::Engine& engine, const std::filesystem::path& file) {
    // An empty path is the setting's "no picture" value, so it is no error and nothing is logged.
    if (file.empty()) return;
    auto picture = readCameraImage(file);
    if (!picture) {
        const std::string message =
            "The camera image " + file.string() + " cannot be shown: " + picture.error();
        // The message is captured by value because this function has returned by the time the task
        // runs. The engine is captured by reference, so it must still exist then.
        engine.post([&engine, message] { engine.log().error(message); });
        return;
    }
    // The composer shares ownership of the still, which therefore outlives this function, and its
    // copies use one scaled picture between them.
    auto still = std::make_shared<CameraStill>(std::move(picture).value());
    engine.setScreenComposer([still](int width, int height) { return still->compose(width, height); });
}

}  // namespace

std::unique_ptr<engine::Engine> createEngine(const AppSettings& settings) {
    net::HttpSettings http;
    http.caFile = settings.caFile;
    http.connectTimeoutSeconds = settings.connectTimeoutSeconds;
    http.apiTotalTimeoutSeconds = settings.apiTimeoutSeconds;
    http.downloadTotalTimeoutSeconds = settings.downloadTimeoutSeconds;
    http.lowSpeedLimitBytesPerSecond = settings.lowSpeedLimitBytesPerSecond;
    http.lowSpeedTimeSeconds = settings.lowSpeedTimeSeconds;
    http.blockingTotalTimeoutSeconds = settings.messagesTimeoutSeconds;
    http.apiReplyLimitBytes = settings.apiReplyLimitBytes;
    http.downloadLimitBytes = settings.downloadLimitBytes;

    // The services are filled in while this function still owns them; after the move into
    // install() below, this pointer is null and can no longer be used.
    auto services = std::make_unique<services::Services>();
    services->setHttp(std::make_unique<net::CurlHttpClient>(http));
    services->setCamera(std::make_unique<reco::CameraDevice>());
    services->setPrivateDataFolder(settings.privateDataFolder);
    services->setAppDataFolder(settings.appDataFolder);
    // One limits value serves both the image service and the gallery, so a picture meets the same
    // scan limit whichever way it comes in.
    const media::ImageLimits pictureLimits{settings.jpegMaxScans};
    services->images().setLimits(pictureLimits);
    // The folder goes through galleryFolderOf because the raw setting may be empty, which stands
    // for "gallery" in the app data folder.
    services->setGallery(std::make_unique<gallery::Gallery>(galleryFolderOf(settings),
                                                            settings.maxTextureSize, pictureLimits));
    services->setModelService({settings.modelServiceBase, settings.modelServiceClientId});
    models::LoaderOptions modelOptions;
    // These braced values are matched by position, not by name: entries, bytes, ratio. Swapping
    // two numbers of like type would still compile.
    modelOptions.archive = {settings.modelArchiveEntries, settings.modelArchiveBytes,
                            settings.modelArchiveRatio};
    modelOptions.textures = {settings.maxTextureSize, settings.modelTextureBytes};
    modelOptions.reader = {settings.modelReaderMemoryBytes, settings.modelReaderTimeoutSeconds};
    modelOptions.readerPath = settings.modelReaderPath;
    services->models().setDefaultOptions(modelOptions);
    text::setDeviceCulture({settings.decimalSeparator});
    // Static and matched by position as well. The one reply element limit is handed over three
    // times: with the directions endpoint, with the walking-directions endpoint and once on its
    // own. Creating a second engine overwrites these values for the first.
    gps::ContenidoGPS::settings = {settings.tileHost,
                                   settings.walkingDirectionsToken,
                                   settings.directionsKey,
                                   {settings.directionsBase, settings.replyElementLimit},
                                   {settings.walkingDirectionsBase, settings.replyElementLimit},
                                   settings.replyElementLimit};
    authoring::CreatePoi::tagLimit = settings.tagLimit;

    shell::Main::initialise({settings.apiBase, settings.assetBase, settings.webSite});
    player::ContentPlayer::settings = {settings.modelServiceDomain, settings.videoShortLinkDomain,
                                       settings.modelServiceAccount};
    auto engine = std::make_unique<engine::Engine>();
    services::install(*engine, std::move(services));
    showCameraImage(*engine, settings.cameraImage);
    registerScenes(*engine);
    return engine;
}

// Pairs a scene name with the function that builds it. The names come from the shell, so code that
// loads a scene and this registration must use the same constants.
void registerScenes(engine::Engine& engine) {
    shell::registerShellScenes(engine);
    engine.registerScene(shell::kRecognitionScene, recognition::buildRecognitionScene);
    engine.registerScene(shell::kGpsScene, gps::buildGpsScene);
    engine.registerScene(shell::kCreatePoiScene, authoring::buildCreatePoiScene);
}

}  // namespace app
