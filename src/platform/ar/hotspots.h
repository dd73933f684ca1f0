#pragma once

#include <cstdint>
#include <memory>
#include <optional>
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

class LocationProvider;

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
// say. A switched-off hotspot is not looked at and keeps its state. It registers with the scene's
// location provider when it wakes (making the provider when there is none) and leaves it when destroyed.
// States: Waiting may fire; Fired waits for the user to leave (deactivateOnLeave) and then waits again
// (reactivate) or is Spent, which never fires again.
class Hotspot : public engine::Component {
  public:
    enum class State { Waiting, Fired, Spent };

    Hotspot(Location location, HotspotSettings settings);

    const Location& location() const { return location_; }
    HotspotSettings& settings() { return settings_; }
    const HotspotSettings& settings() const { return settings_; }
    State state() const { return state_; }

    ui::Event<Hotspot&> onActivated;

    // "hotspot on waiting radius 4/6 m": switched on or off, the state, activation/deactivation radii.
    std::string describeState() const override;

  protected:
    void awake() override;
    void onDestroy() override;

  private:
    friend class LocationProvider;
    // The user stands `metres` away.
    void check(double metres);
    // False once no distance can change the state.
    bool mayChange() const;

    Location location_;
    HotspotSettings settings_;
    State state_ = State::Waiting;
    std::uint64_t creation_;  // orders the provider's list by creation, whatever the order of waking
    LocationProvider* provider_ = nullptr;
    std::weak_ptr<void> providerAlive_;
};

// The AR geolocation layer's location provider: one per scene, on a top object named "ARLocationProvider",
// made on demand. Once awake it hears the device's location source, which the composition root hands to
// the engine (an engine given none has no device: fixes come only through locate()), and checks each fix
// against the switched-on hotspots.
class LocationProvider : public engine::Component {
  public:
    // The scene's provider; made when the scene has none.
    static LocationProvider& of(engine::Scene& scene);

    const std::optional<location::Fix>& current() const { return current_; }
    // Checks a fix against the switched-on hotspots of the scene, in the order they were made; a hotspot
    // whose object is switched off or being destroyed is skipped. Activated listeners may switch
    // hotspots, make them or destroy objects meanwhile: the fix goes to the hotspots registered when it
    // came that are still switched on when their turn comes.
    void locate(const location::Fix& fix);

    // "location provider 41.4036 2.1744" (latitude, longitude), or "location provider no fix".
    std::string describeState() const override;

  protected:
    void awake() override;

  private:
    friend class Hotspot;
    void add(Hotspot& hotspot);
    void remove(const Hotspot& hotspot);

    // What a fix reads of each hotspot, side by side, so that walking thousands of them stays cheap.
    struct Entry {
        Hotspot* hotspot;
        const engine::Object* object;
        double latitude;
        double longitude;
    };

    std::optional<location::Fix> current_;
    std::vector<Entry> hotspots_;  // by creation
};

// Makes a hotspot object named `name` at the top of the scene; settings.displayedObject is kept as it is.
engine::Object& createHotspot(engine::Scene& scene, const Location& location, const HotspotSettings& settings,
                              std::string name);

// Geodesic distance on the WGS84 ellipsoid, in metres.
double distanceMetres(double latitude1, double longitude1, double latitude2, double longitude2);

}  // namespace ar
