#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/text/result.h"
#include "platform/ui/event.h"

namespace location {

// One position of the device, WGS84 degrees.
struct Fix {
    double latitude = 0;
    double longitude = 0;
    double altitude = 0;
};

// A GPX track: each point at its offset from the track's first point, in seconds.
struct TrackPoint {
    Fix fix;
    double offsetSeconds = 0;
};
struct Track {
    std::vector<TrackPoint> points;
};

// Bounds on a track from outside, so that neither reading nor replaying it can take more than their
// share: the file's bytes, its points, and the time its points span (a replay runs that long).
struct GpxLimits {
    std::uint64_t fileBytes = std::uint64_t{16} << 20;
    std::size_t points = 100000;
    double spanSeconds = 86400;
};

// Reads the "trkpt" elements of every "trkseg" of every "trk" of a GPX file, in document order. Points
// with times (ISO 8601 with "Z" or an offset; fractional seconds allowed) are offset from the first
// point's time; when no point has a time they come one a second. Offsets never go down. A malformed
// file, a point without a valid "lat" (-90..90) or "lon" (-180..180), a bad "ele" or "time", a mix of
// points with and without times, times that go back or a file without points are an error naming the
// file and the line ("walk.gpx:12: ..."); no points then. So is a file that is not a regular file, or
// that passes a bound of `limits`: it is refused before its points are replayed.
text::Result<Track> readGpx(const std::filesystem::path& file, const GpxLimits& limits = {});
// The same for the content of a file named `fileName`; the file bound is not checked.
text::Result<Track> parseGpx(std::string_view content, const std::string& fileName,
                             const GpxLimits& limits = {});

// The device's position and compass, fed by the front end, a replayed track or a test. Listeners are
// bound to their owner component and end with it.
class LocationSource {
  public:
    // A fix from the device: the position listeners hear it at once.
    void report(const Fix& fix);
    // The compass, in degrees clockwise from north; listeners hear it as a fraction of a turn
    // (degrees / 360, in [0, 1)).
    void reportHeading(double degrees);

    // Replays the track in engine time from now: each point is reported once the engine time has moved
    // on by its offset. A new replay replaces one that runs.
    void replay(Track track);
    bool replaying() const;
    // Reports the points of a replay that are due at engine time `now`; the services run it each frame.
    void advance(double now);

    const std::optional<Fix>& last() const { return last_; }
    const std::optional<float>& heading() const { return heading_; }

    ui::Event<const Fix&> onLocation;
    ui::Event<float> onHeading;

  private:
    std::optional<Fix> last_;
    std::optional<float> heading_;
    Track replay_;
    std::size_t next_ = 0;
    std::optional<double> replayStart_;
    double now_ = 0;
};

}  // namespace location
