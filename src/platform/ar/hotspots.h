#pragma once

#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/location/location_source.h"
#include "platform/ui/event.h"

namespace engine {
class Object;
class Scene;
}  // namespace engine

namespace ar {

// Where a hotspot stands: WGS84 degrees, metres above the ground.
struct Location {
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;
    bool altitudeRelativeToGround = true;
    std::string label;
};

struct HotspotSettings {
    engine::Object* displayedObject = nullptr;  // shown at the hotspot's place; not owned
    float activationRadius = 4;                 // metres
    float deactivationRadius = 6;               // metres
    // A fired hotspot waits again once the user is beyond the deactivation radius...
    bool deactivateOnLeave = false;
    // ...and, with reactivate, may fire again on the next approach.
    bool reactivate = false;
};

// A GPS-anchored hotspot. While its object is active (switched on) it fires onActivated once when the
// user's geodesic distance to it is at most the activation radius; it fires again only as the settings
// say. A switched-off hotspot is not looked at.
class Hotspot : public engine::Component {
  public:
    enum class State { Waiting, Fired, Spent };

    Hotspot(Location location, HotspotSettings settings);

    const Location& location() const { return location_; }
    HotspotSettings& settings() { return settings_; }
    const HotspotSettings& settings() const { return settings_; }
    State state() const { return state_; }

    ui::Event<Hotspot&> onActivated;

    std::string describeState() const override;

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    friend class LocationProvider;
    // The user stands `metres` away.
    void check(double metres);

    Location location_;
    HotspotSettings settings_;
    State state_ = State::Waiting;
};

// The AR geolocation layer's location provider: one per scene, on an object of its own, made on demand.
// It hears the services' location source and checks each fix against the switched-on hotspots.
class LocationProvider : public engine::Component {
  public:
    // The scene's provider; made when the scene has none.
    static LocationProvider& of(engine::Scene& scene);

    const std::optional<location::Fix>& current() const { return current_; }
    // Checks a fix against the switched-on hotspots of the scene, in the order they were made.
    void update(const location::Fix& fix);

    std::string describeState() const override;

  protected:
    void awake() override;

  private:
    friend class Hotspot;
    std::optional<location::Fix> current_;
    std::vector<Hotspot*> hotspots_;
};

// Makes a hotspot object named `name` at the top of the scene.
engine::Object& createHotspot(engine::Scene& scene, const Location& location, const HotspotSettings& settings,
                              std::string name);

// Geodesic distance on the WGS84 ellipsoid, in metres.
double distanceMetres(double latitude1, double longitude1, double latitude2, double longitude2);

}  // namespace ar
