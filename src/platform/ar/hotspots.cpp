/*
 * Fires hotspots when the user comes close enough to them. Each Hotspot registers with its scene's
 * LocationProvider on waking; the provider receives fixes from the location source or through
 * locate, measures the distance to the hotspots that can still change, and passes it to check,
 * which moves the state and invokes onActivated. The provider's list holds plain pointers, so a
 * hotspot has to leave it in onDestroy.
 */
#include "platform/ar/hotspots.h"

#include <GeographicLib/Geodesic.hpp>

#include <algorithm>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/text/numbers.h"
#include "platform/text/strings.h"

namespace ar {
namespace {

constexpr const char* kProviderName = "ARLocationProvider";

// Numbers rise across all scenes. The counter is not atomic, so hotspots have to be constructed on
// one thread.
std::uint64_t nextCreation() {
    static std::uint64_t made = 0;
    return made++;
}

// Switched on all the way up and not on its way out.
bool liveAndOn(const engine::Object& object) {
    for (const engine::Object* o = &object; o; o = o->parent())
        if (!o->activeSelf() || o->destroyPending()) return false;
    return true;
}

const char* stateName(Hotspot::State state) {
    switch (state) {
        case Hotspot::State::Waiting:
            return "waiting";
        case Hotspot::State::Fired:
            return "fired";
        case Hotspot::State::Spent:
            return "spent";
    }
    return "";
}

}  // namespace

// A NaN coordinate gives a NaN distance, which fails both comparisons in check and so leaves the
// state alone.
double distanceMetres(double latitude1, double longitude1, double latitude2, double longitude2) {
    double metres = 0;
    GeographicLib::Geodesic::WGS84().Inverse(latitude1, longitude1, latitude2, longitude2, metres);
    return metres;
}

Hotspot::Hotspot(Location location, HotspotSettings settings)
    : location_(std::move(location)), settings_(settings), creation_(nextCreation()) {}

void Hotspot::awake() {
    LocationProvider& provider = LocationProvider::of(scene());
    provider.add(*this);
    provider_ = &provider;
    providerAlive_ = provider.lifetime();
}

void Hotspot::onDestroy() {
    // The provider may be destroyed before the hotspot; provider_ would then dangle, so the
    // lifetime token is tested first.
    if (!providerAlive_.expired()) provider_->remove(*this);
}

void Hotspot::check(double metres) {
    switch (state_) {
        case State::Waiting:
            if (metres <= settings_.activationRadius) {
                // Changed before the listeners run, so a listener that triggers another fix finds
                // the hotspot already fired.
                state_ = State::Fired;
                onActivated.invoke(*this);
            }
            break;
        case State::Fired:
            if (settings_.deactivateOnLeave && metres > settings_.deactivationRadius)
                state_ = settings_.reactivate ? State::Waiting : State::Spent;
            break;
        case State::Spent:
            break;
    }
}

// Worked out anew for each fix, because settings() hands out a changeable reference and
// deactivateOnLeave may be switched on later.
bool Hotspot::mayChange() const {
    return state_ == State::Waiting || (state_ == State::Fired && settings_.deactivateOnLeave);
}

std::string Hotspot::describeState() const {
    return std::string("hotspot ") + (object().activeInHierarchy() ? "on " : "off ") + stateName(state_) +
           " radius " + text::formatFloat(settings_.activationRadius) + "/" +
           text::formatFloat(settings_.deactivationRadius) + " m";
}

LocationProvider& LocationProvider::of(engine::Scene& scene) {
    if (engine::Object* top = scene.find(kProviderName))
        if (auto* provider = top->component<LocationProvider>()) return *provider;
    return scene.addObject(kProviderName).addComponent<LocationProvider>();
}

void LocationProvider::awake() {
    if (auto* source = engine().context<location::LocationSource>())
        source->onLocation.addListener(*this, [this](const location::Fix& fix) { locate(fix); });
}

void LocationProvider::add(Hotspot& hotspot) {
    // Relies on the list being sorted by creation and keeps it so: with 0 and 3 registered, 1 goes
    // between them, even if it wakes last.
    const auto after = std::upper_bound(
        hotspots_.begin(), hotspots_.end(), hotspot.creation_,
        [](std::uint64_t creation, const Entry& entry) { return creation < entry.hotspot->creation_; });
    // The coordinates are copied once; Hotspot offers no way to change its location, so they stay
    // correct.
    hotspots_.insert(after,
                     {&hotspot, &hotspot.object(), hotspot.location_.latitude, hotspot.location_.longitude});
}

void LocationProvider::remove(const Hotspot& hotspot) {
    std::erase_if(hotspots_, [&hotspot](const Entry& entry) { return entry.hotspot == &hotspot; });
}

// A copy of the list, so listeners that make or remove hotspots do not move the walk; hotspots are
// removed only when their object is destroyed at the end of a frame, after the fix is handled. The
// hotspots a few places ahead are fetched into the cache while a distance is worked out.
void LocationProvider::locate(const location::Fix& fix) {
    constexpr std::size_t kAhead = 4;
    // Stored first, so listeners that ask current() during the walk get this fix.
    current_ = fix;
    const std::vector<Entry> hotspots = hotspots_;
    for (std::size_t i = 0; i < hotspots.size(); ++i) {
        // The bound keeps the look-ahead inside the list: with 10 hotspots the last prefetch is at
        // i = 5, for entry 9.
        if (i + kAhead < hotspots.size()) {
            __builtin_prefetch(hotspots[i + kAhead].hotspot);
            __builtin_prefetch(hotspots[i + kAhead].object);
        }
        const Entry& entry = hotspots[i];
        // The cheap state test comes first and spares settled hotspots the walk up their parents
        // and the distance calculation.
        if (!entry.hotspot->mayChange() || !liveAndOn(*entry.object)) continue;
        entry.hotspot->check(distanceMetres(fix.latitude, fix.longitude, entry.latitude, entry.longitude));
    }
}

engine::Object& createHotspot(engine::Scene& scene, const Location& location, const HotspotSettings& settings,
                              std::string name) {
    engine::Object& object = scene.addObject(std::move(name));
    object.addComponent<Hotspot>(location, settings);
    return object;
}

// Every hotspot of the scene, switched on or off, one a line below the provider's fix.
std::string LocationProvider::describeState() const {
    std::string state = current_ ? "location provider " + text::formatDouble(current_->latitude) + " " +
                                       text::formatDouble(current_->longitude)
                                 : std::string("location provider no fix");
    for (const Entry& entry : hotspots_)
        state += "\n" + text::quoted(entry.object->name()) + " " + entry.hotspot->describeState();
    return state;
}

}  // namespace ar
