/*
 * Starts each service with a default, lets setters replace some of them and drives the
 * frame-driven ones from the engine's pump. The model service client is built on the HTTP client
 * and the model loader, so it is made after both and taken down before either goes. install()
 * gives the set to an engine and attaches it; of() finds it again from an engine or a component.
 */
#include "platform/services/services.h"

#include "platform/browser/in_app_browser.h"
#include "platform/engine/component.h"
#include "platform/engine/engine.h"
#include "platform/gallery/gallery.h"
#include "platform/location/location_source.h"
#include "platform/media/image_decoder.h"
#include "platform/models/model_loader.h"
#include "platform/modelservice/model_service_client.h"
#include "platform/net/http_client.h"
#include "platform/recognition/cloud_recognition.h"

namespace services {
namespace {

constexpr int kDefaultMaxTextureSize = 4096;

std::unique_ptr<gallery::Gallery> defaultGallery() {
    return std::make_unique<gallery::Gallery>(std::filesystem::path(), kDefaultMaxTextureSize);
}

}  // namespace

Services::Services()
    : http_(std::make_unique<net::OfflineHttpClient>()),
      browser_(std::make_unique<browser::InAppBrowser>()),
      camera_(std::make_unique<reco::CameraDevice>(false)),
      models_(std::make_unique<models::ModelLoader>()),
      location_(std::make_unique<location::LocationSource>()),
      gallery_(defaultGallery()),
      images_(std::make_unique<media::ImageDecoder>()),
      clock_(std::chrono::system_clock::now) {
    // Comes last because it needs http_ and models_ in place.
    setModelService(modelServiceSettings_);
}

// The service client goes first: its calls hold loads and requests.
Services::~Services() {
    modelService_.reset();
    models_.reset();
}

void Services::setHttp(std::unique_ptr<net::HttpClient> http) {
    // Dropped while the old HTTP client still exists, since assigning http_ destroys that one.
    // setModelService() then builds a new service client on the replacement, with the settings
    // kept from before.
    modelService_.reset();
    http_ = http ? std::move(http) : std::make_unique<net::OfflineHttpClient>();
    setModelService(modelServiceSettings_);
}

void Services::setModelService(const modelservice::ModelServiceSettings& settings) {
    modelServiceSettings_ = settings;
    modelService_.reset();
    modelService_ = std::make_unique<modelservice::ModelServiceClient>(*http_, *models_, settings);
}

void Services::setBrowser(std::unique_ptr<browser::InAppBrowser> browser) {
    browser_ = browser ? std::move(browser) : std::make_unique<browser::InAppBrowser>();
}

void Services::setCamera(std::unique_ptr<reco::CameraDevice> camera) {
    // Null brings back a camera without a torch, whose setFlashTorchMode() answers false.
    camera_ = camera ? std::move(camera) : std::make_unique<reco::CameraDevice>(false);
}

void Services::setGallery(std::unique_ptr<gallery::Gallery> gallery) {
    gallery_ = gallery ? std::move(gallery) : defaultGallery();
}

void Services::setClock(Clock clock) {
    clock_ = clock ? std::move(clock) : Clock(std::chrono::system_clock::now);
}

void Services::attachTo(engine::Engine& engine) {
    engine.provide(*this);
    engine.provide(*location_);
    // The members are read through this on each frame, so a service replaced by a setter is pumped
    // from the next frame on without attaching again.
    engine.addPump([this, &engine] {
        location_->advance(engine.time().time);
        http_->pump();
        models_->pump();
        // Pumped after the two services it is built on, so that what they finish in a frame can be
        // picked up in the same frame.
        modelService_->pump();
        images_->pump();
        gallery_->pump();
    });
}

std::size_t Services::pending() const {
    // A model service call can be counted together with the request or load it holds, so the sum
    // tells whether work is left rather than how many tasks there are.
    return http_->pending() + models_->pending() + modelService_->pending() + images_->pending() +
           gallery_->pending();
}

Services& install(engine::Engine& engine, std::unique_ptr<Services> services) {
    Services& installed = engine.provide(std::move(services));
    installed.attachTo(engine);
    return installed;
}

Services& of(const engine::Engine& engine) {
    if (Services* provided = engine.context<Services>()) return *provided;
    // One set shared by all engines that were given none. It is not attached to an engine here, so
    // nothing pumps it, and whatever a caller sets on it stays for the next caller.
    static Services none;
    return none;
}

Services& of(const engine::Component& component) {
    return of(component.engine());
}

}  // namespace services
