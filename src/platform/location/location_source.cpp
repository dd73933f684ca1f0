#include "platform/location/location_source.h"

#include <cmath>

namespace location {

void LocationSource::report(const Fix& fix) {
    last_ = fix;
    onLocation.invoke(fix);
}

void LocationSource::reportHeading(double degrees) {
    if (!std::isfinite(degrees)) return;
    double turns = std::fmod(degrees / 360.0, 1.0);
    if (turns < 0) turns += 1.0;
    heading_ = static_cast<float>(turns);
    onHeading.invoke(*heading_);
}

void LocationSource::replay(Track track) {
    replay_ = std::move(track);
    next_ = 0;
    replayStart_ = now_;
    advance(now_);
}

bool LocationSource::replaying() const {
    return replayStart_.has_value() && next_ < replay_.points.size();
}

void LocationSource::advance(double now) {
    now_ = now;
    if (!replayStart_) return;
    while (next_ < replay_.points.size() && replay_.points[next_].offsetSeconds <= now - *replayStart_)
        report(replay_.points[next_++].fix);
    if (next_ >= replay_.points.size()) replayStart_.reset();
}

}  // namespace location
