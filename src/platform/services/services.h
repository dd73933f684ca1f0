#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>

#include "platform/modelservice/model_service_client.h"

namespace engine {
class Component;
class Engine;
}  // namespace engine
namespace net {
class HttpClient;
}
namespace browser {
class InAppBrowser;
}
namespace reco {
class CameraDevice;
}
namespace models {
class ModelLoader;
}
namespace location {
class LocationSource;
}
namespace gallery {
class Gallery;
}
namespace media {
class ImageDecoder;
}

namespace services {

// The device and platform services that controllers reach, kept outside the engine. Every service is
// there: one the machine lacks is a do-nothing implementation, so no caller tests for null.
class Services {
  public:
    Services();
    Services(const Services&) = delete;
    Services& operator=(const Services&) = delete;
    ~Services();

    net::HttpClient& http() const { return *http_; }
    browser::InAppBrowser& browser() const { return *browser_; }
    reco::CameraDevice& camera() const { return *camera_; }
    models::ModelLoader& models() const { return *models_; }
    // The device's position and compass.
    location::LocationSource& location() const { return *location_; }
    modelservice::ModelServiceClient& modelService() const { return *modelService_; }
    // The device's picture gallery; by default one without a folder, whose picker delivers only what is
    // supplied to it.
    gallery::Gallery& gallery() const { return *gallery_; }
    // Decodes downloaded pictures off the main thread; its limits are the deployment's.
    media::ImageDecoder& images() const { return *images_; }
    // The wall clock (UTC), which tests fix; by default the system's.
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    std::chrono::system_clock::time_point now() const { return clock_(); }
    const std::filesystem::path& privateDataFolder() const { return privateDataFolder_; }
    const std::filesystem::path& appDataFolder() const { return appDataFolder_; }

    void setHttp(std::unique_ptr<net::HttpClient> http);
    void setBrowser(std::unique_ptr<browser::InAppBrowser> browser);
    void setCamera(std::unique_ptr<reco::CameraDevice> camera);
    // Null restores the default gallery.
    void setGallery(std::unique_ptr<gallery::Gallery> gallery);
    // Null restores the system's clock.
    void setClock(Clock clock);
    // The model service client speaks through the HTTP client set at the time.
    void setModelService(const modelservice::ModelServiceSettings& settings);
    void setPrivateDataFolder(std::filesystem::path folder) { privateDataFolder_ = std::move(folder); }
    void setAppDataFolder(std::filesystem::path folder) { appDataFolder_ = std::move(folder); }

    // Makes the services reachable from the engine's components, hands the engine the device's location
    // source for the platform components that hear it, and pumps the frame-driven services once per
    // frame. The services must outlive the engine.
    void attachTo(engine::Engine& engine);
    // Work begun and not yet done: requests, model loads, model service calls, picture decodes and
    // gallery answers and pictures not yet delivered.
    std::size_t pending() const;

  private:
    std::unique_ptr<net::HttpClient> http_;
    std::unique_ptr<browser::InAppBrowser> browser_;
    std::unique_ptr<reco::CameraDevice> camera_;
    std::unique_ptr<models::ModelLoader> models_;
    std::unique_ptr<location::LocationSource> location_;
    std::unique_ptr<gallery::Gallery> gallery_;
    std::unique_ptr<media::ImageDecoder> images_;
    Clock clock_;
    modelservice::ModelServiceSettings modelServiceSettings_;
    std::unique_ptr<modelservice::ModelServiceClient> modelService_;
    std::filesystem::path privateDataFolder_;
    std::filesystem::path appDataFolder_;
};

// Hands the services to the engine, which keeps them until its scenes and routines are gone.
Services& install(engine::Engine& engine, std::unique_ptr<Services> services);

// The services of the engine, or of the component's engine; a do-nothing set when the engine was given
// none.
Services& of(const engine::Engine& engine);
Services& of(const engine::Component& component);

}  // namespace services
