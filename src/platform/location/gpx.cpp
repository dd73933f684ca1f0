#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/files/files.h"
#include "platform/location/location_source.h"
#include "platform/text/numbers.h"
#include "platform/text/strings.h"

namespace location {
namespace {

// A moment as whole seconds since the epoch and the fraction of a second, kept apart so that subtracting
// two moments loses no precision.
struct Moment {
    std::int64_t seconds = 0;
    double fraction = 0;
};

double secondsBetween(const Moment& from, const Moment& to) {
    return static_cast<double>(to.seconds - from.seconds) + (to.fraction - from.fraction);
}

// Reads `count` decimal digits at `pos`, moving past them.
std::optional<int> digits(std::string_view text, std::size_t& pos, std::size_t count) {
    if (pos + count > text.size()) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = text[pos + i];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    pos += count;
    return value;
}

bool expect(std::string_view text, std::size_t& pos, char c) {
    if (pos >= text.size() || text[pos] != c) return false;
    ++pos;
    return true;
}

// ".123" after the seconds, when there is one.
std::optional<double> fractionOfSecond(std::string_view text, std::size_t& pos) {
    if (pos >= text.size() || text[pos] != '.') return 0.0;
    const std::size_t start = ++pos;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') ++pos;
    if (pos == start) return std::nullopt;
    return text::parseDouble("0." + std::string(text.substr(start, pos - start)));
}

// "Z", or "+hh:mm" / "-hh:mm": the seconds to add to reach UTC.
std::optional<int> secondsToUtc(std::string_view text, std::size_t& pos) {
    if (expect(text, pos, 'Z')) return 0;
    if (pos >= text.size() || (text[pos] != '+' && text[pos] != '-')) return std::nullopt;
    const int sign = text[pos++] == '+' ? -1 : 1;
    const auto hours = digits(text, pos, 2);
    if (!hours || !expect(text, pos, ':')) return std::nullopt;
    const auto minutes = digits(text, pos, 2);
    if (!minutes || *hours > 23 || *minutes > 59) return std::nullopt;
    return sign * (*hours * 3600 + *minutes * 60);
}

// An ISO 8601 date and time with a zone, "2026-05-01T10:00:05Z" or "2026-05-01T12:00:05.5+02:00".
std::optional<Moment> parseTime(std::string_view text) {
    text = text::trimmedView(text);
    std::size_t pos = 0;
    const auto year = digits(text, pos, 4);
    if (!year || !expect(text, pos, '-')) return std::nullopt;
    const auto month = digits(text, pos, 2);
    if (!month || !expect(text, pos, '-')) return std::nullopt;
    const auto day = digits(text, pos, 2);
    if (!day || !expect(text, pos, 'T')) return std::nullopt;
    const auto hour = digits(text, pos, 2);
    if (!hour || !expect(text, pos, ':')) return std::nullopt;
    const auto minute = digits(text, pos, 2);
    if (!minute || !expect(text, pos, ':')) return std::nullopt;
    const auto second = digits(text, pos, 2);
    if (!second) return std::nullopt;
    const auto fraction = fractionOfSecond(text, pos);
    const auto toUtc = secondsToUtc(text, pos);
    if (!fraction || !toUtc || pos != text.size()) return std::nullopt;

    const std::chrono::year_month_day date{std::chrono::year(*year),
                                           std::chrono::month(static_cast<unsigned>(*month)),
                                           std::chrono::day(static_cast<unsigned>(*day))};
    if (!date.ok() || *hour > 23 || *minute > 59 || *second > 59) return std::nullopt;
    const auto days = std::chrono::sys_days(date).time_since_epoch().count();
    return Moment{static_cast<std::int64_t>(days) * 86400 + *hour * 3600 + *minute * 60 + *second + *toUtc,
                  *fraction};
}

// Turns pugixml's byte offsets into "walk.gpx:12: " prefixes.
class Place {
  public:
    Place(std::string fileName, std::string_view content) : fileName_(std::move(fileName)) {
        for (std::size_t i = 0; i < content.size(); ++i)
            if (content[i] == '\n') lineStarts_.push_back(i + 1);
    }

    text::Error at(std::ptrdiff_t offset, const std::string& what) const {
        return text::failure(fileName_ + ":" + std::to_string(lineOf(offset)) + ": " + what);
    }
    text::Error at(const pugi::xml_node& node, const std::string& what) const {
        return at(node.offset_debug(), what);
    }
    text::Error whole(const std::string& what) const { return text::failure(fileName_ + ": " + what); }

  private:
    std::size_t lineOf(std::ptrdiff_t offset) const {
        if (offset < 0) return 1;
        const auto after =
            std::upper_bound(lineStarts_.begin(), lineStarts_.end(), static_cast<std::size_t>(offset));
        return static_cast<std::size_t>(after - lineStarts_.begin());
    }

    std::string fileName_;
    std::vector<std::size_t> lineStarts_{0};
};

std::optional<double> coordinate(const pugi::xml_node& point, const char* name, double limit) {
    const pugi::xml_attribute attribute = point.attribute(name);
    if (!attribute) return std::nullopt;
    const auto value = text::parseDouble(attribute.value());
    if (!value || std::abs(*value) > limit) return std::nullopt;
    return value;
}

text::Result<Fix> readFix(const Place& place, const pugi::xml_node& point) {
    const auto latitude = coordinate(point, "lat", 90);
    if (!latitude)
        return place.at(
            point, "bad lat " + text::quoted(point.attribute("lat").value()) + " (a number from -90 to 90)");
    const auto longitude = coordinate(point, "lon", 180);
    if (!longitude)
        return place.at(point, "bad lon " + text::quoted(point.attribute("lon").value()) +
                                   " (a number from -180 to 180)");
    Fix fix{*latitude, *longitude, 0};
    if (const pugi::xml_node elevation = point.child("ele")) {
        const auto altitude = text::parseDouble(elevation.child_value());
        if (!altitude) return place.at(elevation, "bad ele " + text::quoted(elevation.child_value()));
        fix.altitude = *altitude;
    }
    return fix;
}

// Gives each point its offset: from the first point's time, or one a second when no point has a time.
class Timeline {
  public:
    Timeline(const Place& place, double spanSeconds) : place_(place), spanSeconds_(spanSeconds) {}

    text::Result<double> offsetOf(const pugi::xml_node& point) {
        const pugi::xml_node time = point.child("time");
        const bool first = count_++ == 0;
        if (first) timed_ = static_cast<bool>(time);
        if (!timed_ && time) return place_.at(time, "a point with a time after points without one");
        if (!timed_) return withinSpan(point, static_cast<double>(count_ - 1));
        if (!time) return place_.at(point, "a point without a time after points with one");
        const auto moment = parseTime(time.child_value());
        if (!moment)
            return place_.at(time, "bad time " + text::quoted(time.child_value()) +
                                       " (ISO 8601, such as 2026-05-01T10:00:05Z)");
        if (first) start_ = *moment;
        const double offset = secondsBetween(start_, *moment);
        if (offset < last_)
            return place_.at(
                time, "the time " + text::quoted(time.child_value()) + " is earlier than the point before");
        last_ = offset;
        return withinSpan(time, offset);
    }

  private:
    text::Result<double> withinSpan(const pugi::xml_node& node, double offset) const {
        if (offset > spanSeconds_)
            return place_.at(node, "the track spans more than " + text::formatDouble(spanSeconds_) + " s");
        return offset;
    }

    const Place& place_;
    double spanSeconds_;
    std::size_t count_ = 0;
    bool timed_ = false;
    Moment start_;
    double last_ = 0;
};

text::Result<Track> readTrack(const Place& place, const pugi::xml_node& gpx, const GpxLimits& limits) {
    Track track;
    Timeline timeline(place, limits.spanSeconds);
    for (const pugi::xml_node& trk : gpx.children("trk"))
        for (const pugi::xml_node& segment : trk.children("trkseg"))
            for (const pugi::xml_node& point : segment.children("trkpt")) {
                if (track.points.size() >= limits.points)
                    return place.at(point,
                                    "the track holds more than " + std::to_string(limits.points) + " points");
                auto fix = readFix(place, point);
                if (!fix) return text::failure(fix.error());
                auto offset = timeline.offsetOf(point);
                if (!offset) return text::failure(offset.error());
                track.points.push_back({fix.value(), offset.value()});
            }
    if (track.points.empty()) return place.whole("no trkpt in trk/trkseg: the track holds no points");
    return track;
}

}  // namespace

text::Result<Track> parseGpx(std::string_view content, const std::string& fileName, const GpxLimits& limits) {
    const Place place(fileName, content);
    pugi::xml_document document;
    const pugi::xml_parse_result parsed = document.load_buffer(content.data(), content.size());
    if (!parsed) return place.at(parsed.offset, parsed.description());
    const pugi::xml_node gpx = document.document_element();
    if (std::string_view(gpx.name()) != "gpx")
        return place.at(gpx, "the root element is " + text::quoted(gpx.name()) + ", not \"gpx\"");
    return readTrack(place, gpx, limits);
}

text::Result<Track> readGpx(const std::filesystem::path& file, const GpxLimits& limits) {
    const std::string fileName = file.filename().string();
    std::string content;
    if (auto read = files::readFile(file, content, limits.fileBytes); !read)
        return text::failure(fileName + ": cannot read the file: " + read.error());
    return parseGpx(content, fileName, limits);
}

}  // namespace location
