#include "app/app.h"

#include "authoring/scene.h"
#include "gps/contenido_gps.h"
#include "gps/scene.h"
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

    auto services = std::make_unique<services::Services>();
    services->setHttp(std::make_unique<net::CurlHttpClient>(http));
    services->setCamera(std::make_unique<reco::CameraDevice>());
    services->setPrivateDataFolder(settings.privateDataFolder);
    services->setAppDataFolder(settings.appDataFolder);
    services->setModelService({settings.modelServiceBase, settings.modelServiceClientId});
    services->models().setDefaultOptions(
        {.archive = {settings.modelArchiveEntries, settings.modelArchiveBytes, settings.modelArchiveRatio}});
    text::setDeviceCulture({settings.decimalSeparator});
    gps::ContenidoGPS::settings = {settings.tileHost,
                                   settings.walkingDirectionsToken,
                                   settings.directionsKey,
                                   {settings.directionsBase},
                                   {settings.walkingDirectionsBase}};

    shell::Main::initialise({settings.apiBase, settings.assetBase, settings.webSite});
    player::ContentPlayer::settings = {settings.modelServiceDomain, settings.videoShortLinkDomain,
                                       settings.modelServiceAccount};
    auto engine = std::make_unique<engine::Engine>();
    services::install(*engine, std::move(services));
    registerScenes(*engine);
    return engine;
}

void registerScenes(engine::Engine& engine) {
    shell::registerShellScenes(engine);
    engine.registerScene(shell::kRecognitionScene, recognition::buildRecognitionScene);
    engine.registerScene(shell::kGpsScene, gps::buildGpsScene);
    engine.registerScene(shell::kCreatePoiScene, authoring::buildCreatePoiScene);
}

}  // namespace app
