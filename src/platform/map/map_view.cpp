/*
 * Keeps a tiled Web Mercator map as a model: a centre and zoom, markers and polylines, and the
 * tile URLs of the last redraw. Geometry goes through the mercator functions: both conversions
 * between view pixels and coordinates measure from the projected centre, so a click and a drawn
 * point agree. Moving the centre does not touch the tiles; they change when redraw() runs. Markers
 * removed while a tooltip callback runs are parked until the outermost tap ends. LocationService
 * stands apart from the view and relays fixes and headings from the engine's location source to
 * its own events.
 */
#include "platform/map/map_view.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/location/location_source.h"
#include "platform/map/web_mercator.h"
#include "platform/text/numbers.h"
#include "platform/text/strings.h"

namespace map {
namespace {

// Half-open on both axes: in a 1080 pixel wide view x = 1079.5 is on it and x = 1080 is not. NaN
// fails the comparisons and counts as off the view.
bool onView(double x, double y, int width, int height) {
    return x >= 0 && x < width && y >= 0 && y < height;
}

// Matches by address, not by content, so two markers with equal fields stay distinct. Gives
// owned.end() when the item is not held here.
template <class T>
auto findOwned(std::vector<std::unique_ptr<T>>& owned, const T& item) {
    return std::find_if(owned.begin(), owned.end(),
                        [&item](const auto& held) { return held.get() == &item; });
}

// The whole tiles that the pixels [from, to) of one axis touch.
struct TileSpan {
    // Both ends are inclusive, so a span with last below first holds no tile.
    long long first;
    long long last;
};

// The end pixel is exclusive, hence ceil minus 1: pixels 0 to 512 touch tiles 0 and 1, while 100
// to 513 touch 0 to 2.
TileSpan tilesTouched(double from, double to) {
    return {static_cast<long long>(std::floor(from / mercator::kTileSize)),
            static_cast<long long>(std::ceil(to / mercator::kTileSize)) - 1};
}

// Columns past the antimeridian are those of the world's other side.
long long wrapped(long long column, long long tilesPerSide) {
    // The remainder of a negative number is negative in C++, so one turn is added before the
    // second remainder: column -1 of 8 gives -1, then 7.
    return (column % tilesPerSide + tilesPerSide) % tilesPerSide;
}

std::string tileUrl(const std::string& tileTemplate, int zoom, long long x, long long y) {
    std::string url = text::replaceAll(tileTemplate, "{zoom}", std::to_string(zoom));
    url = text::replaceAll(url, "{x}", std::to_string(x));
    return text::replaceAll(url, "{y}", std::to_string(y));
}

std::vector<std::string> tilesCovering(const std::string& tileTemplate, GeoPoint center, double zoom,
                                       int width, int height) {
    // A view without area needs no tiles, and redraw() then stores an empty list.
    if (width <= 0 || height <= 0) return {};
    const int tileZoom = static_cast<int>(std::floor(zoom));
    // The clamp in setCenter keeps the zoom between 3 and 20, so the shift stays in range: 8 tiles
    // a side at zoom 3.
    const long long tilesPerSide = 1LL << tileZoom;
    // A tile of the whole zoom level shows this many times larger at the fractional zoom.
    const double scale = std::exp2(zoom - tileZoom);
    const mercator::Pixel middle = mercator::project(center, tileZoom);
    // Half the view measured in pixels of the whole zoom level. At zoom 15.5 the scale is about
    // 1.414, so a 1080 pixel wide view reaches about 382 pixels to each side of the middle.
    const double halfWidth = width / 2.0 / scale;
    const double halfHeight = height / 2.0 / scale;

    TileSpan columns = tilesTouched(middle.x - halfWidth, middle.x + halfWidth);
    // Keeps a view wider than the world from listing a column twice. At zoom 3, centred on
    // longitude 0 and 2560 pixels wide, the span -1 to 8 is cut to -1 to 6, which wraps to 7, 0, 1
    // and on to 6.
    columns.last = std::min(columns.last, columns.first + tilesPerSide - 1);
    TileSpan rows = tilesTouched(middle.y - halfHeight, middle.y + halfHeight);
    // Rows do not wrap as columns do, so those above or below the world are cut off.
    rows.first = std::max(rows.first, 0LL);
    rows.last = std::min(rows.last, tilesPerSide - 1);

    std::vector<std::string> urls;
    for (long long row = rows.first; row <= rows.last; ++row)
        for (long long column = columns.first; column <= columns.last; ++column)
            urls.push_back(tileUrl(tileTemplate, tileZoom, wrapped(column, tilesPerSide), row));
    return urls;
}

std::string fixed(double value, int decimals) {
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    // to_chars writes no terminating null, so the string ends at the pointer it returns.
    return std::string(buffer, result.ptr);
}

std::string describePosition(GeoPoint point) {
    return "lat " + fixed(point.lat, 6) + " lon " + fixed(point.lng, 6);
}

// "https://tiles.example.org:8080/{zoom}/..." gives "tiles.example.org:8080".
std::string hostOf(const std::string& tileTemplate) {
    const std::size_t scheme = tileTemplate.find("://");
    // Without a scheme the host is taken to start at the first character; without a path, query or
    // fragment it runs to the end.
    const std::size_t start = scheme == std::string::npos ? 0 : scheme + 3;
    const std::size_t end = tileTemplate.find_first_of("/?#", start);
    return tileTemplate.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

std::string describeMarker(const Marker& marker) {
    return "marker " + text::quoted(marker.label) + " at " + describePosition(marker.position) + " texture " +
           (marker.texture ? text::quoted(marker.texture->name) : "none") + " scale " +
           text::formatFloat(marker.scale) + " rotation " + text::formatFloat(marker.rotation) + " turn";
}

std::string describePolyline(const Polyline& line) {
    const ui::Color& c = line.color;
    return "polyline of " + std::to_string(line.points.size()) + " points colour (" + text::formatFloat(c.r) +
           ", " + text::formatFloat(c.g) + ", " + text::formatFloat(c.b) + ", " + text::formatFloat(c.a) +
           ") width " + text::formatFloat(line.width);
}

}  // namespace

void MapView::setCenter(GeoPoint center, std::optional<double> zoom) {
    // Everything is checked before anything is written, so a bad zoom does not leave a new centre
    // behind.
    if (!std::isfinite(center.lng) || !std::isfinite(center.lat) || (zoom && !std::isfinite(*zoom))) return;
    center_ = {mercator::wrapLongitude(center.lng),
               std::clamp(center.lat, -mercator::kMaxLatitude, mercator::kMaxLatitude)};
    if (zoom) zoom_ = std::clamp(*zoom, kMinZoom, kMaxZoom);
}

Marker& MapView::addMarker(GeoPoint position, engine::TexturePtr texture, std::string label) {
    auto marker = std::make_unique<Marker>();
    marker->position = position;
    marker->texture = std::move(texture);
    marker->label = std::move(label);
    // Each marker has its own allocation, so the returned reference survives growth of the vector
    // and ends with the marker's removal.
    return *markers_.emplace_back(std::move(marker));
}

bool MapView::removeMarker(const Marker& marker) {
    const auto found = findOwned(markers_, marker);
    if (found == markers_.end()) return false;
    // Ownership must move out before the erase. Otherwise a tooltip callback that removes its own
    // marker would destroy the event that is still running.
    if (tapDepth_ > 0) removedDuringTap_.push_back(std::move(*found));
    markers_.erase(found);
    return true;
}

Polyline& MapView::addPolyline(std::vector<GeoPoint> points, ui::Color color, float width) {
    auto line = std::make_unique<Polyline>();
    line->points = std::move(points);
    line->color = color;
    line->width = width;
    return *polylines_.emplace_back(std::move(line));
}

bool MapView::removePolyline(const Polyline& line) {
    const auto found = findOwned(polylines_, line);
    if (found == polylines_.end()) return false;
    polylines_.erase(found);
    return true;
}

void MapView::redraw() {
    tileUrls_ = tilesCovering(tileTemplate, center_, zoom_, viewWidth, viewHeight);
    // Counted even when no tile results: describeView() tells a map never drawn from one drawn
    // with 0 tiles by this number.
    ++redraws_;
}

GeoPoint MapView::toGeo(double x, double y) const {
    const mercator::Pixel middle = mercator::project(center_, zoom_);
    // The view's middle pixel maps to the centre; other pixels are offsets from it in world pixels
    // at the fractional zoom.
    return mercator::unproject({middle.x + x - viewWidth / 2.0, middle.y + y - viewHeight / 2.0}, zoom_);
}

std::pair<double, double> MapView::toView(GeoPoint point) const {
    const mercator::Pixel pixel = mercator::project(point, zoom_);
    const mercator::Pixel middle = mercator::project(center_, zoom_);
    const double worldSize = mercator::worldSize(zoom_);
    double dx = pixel.x - middle.x;
    // Takes whole worlds off the distance so that it is at most half a world. With the centre at
    // longitude 179 and a point at -179, dx is -358/360 of the world; rounding gives -1, and dx
    // becomes 2/360 to the right.
    dx -= worldSize * std::round(dx / worldSize);
    return {viewWidth / 2.0 + dx, viewHeight / 2.0 + pixel.y - middle.y};
}

bool MapView::inView(GeoPoint point) const {
    // project() would pull a latitude past the limit onto the world's edge, where it could seem
    // visible. The negated comparison turns NaN away as well.
    if (!(std::abs(point.lat) <= mercator::kMaxLatitude)) return false;
    const auto [x, y] = toView(point);
    return onView(x, y, viewWidth, viewHeight);
}

void MapView::click(double x, double y) {
    if (onView(x, y, viewWidth, viewHeight)) onMapClick.invoke(toGeo(x, y));
}

bool MapView::tapMarker(const std::string& label) {
    const auto found = std::find_if(markers_.begin(), markers_.end(),
                                    [&label](const auto& marker) { return marker->label == label; });
    if (found == markers_.end()) return false;
    // Refers to the marker itself, because the callback may add or remove markers and so
    // invalidate the iterator.
    Marker& marker = **found;
    ++tapDepth_;
    marker.onTooltip.invoke(marker);
    // A callback may tap another marker, so the depth is counted and only the outermost tap
    // destroys the parked markers.
    if (--tapDepth_ == 0) removedDuringTap_.clear();
    return true;
}

std::string MapView::describeView() const {
    std::string line = "map at " + describePosition(center_) + " zoom " + fixed(zoom_, 2) + " tiles from " +
                       text::quoted(hostOf(tileTemplate)) + ": ";
    // The centre and zoom are current, but the tiles are those of the last redraw, so the two can
    // differ after setCenter().
    if (redraws_ == 0) return line + "not drawn";
    line += std::to_string(tileUrls_.size()) + " tiles";
    if (!tileUrls_.empty()) line += ", first " + text::quoted(tileUrls_.front());
    return line;
}

std::string MapView::describeState() const {
    std::string text = describeView();
    for (const auto& marker : markers_) text += "\n" + describeMarker(*marker);
    for (const auto& line : polylines_) text += "\n" + describePolyline(*line);
    return text;
}

void LocationService::awake() {
    location::LocationSource* source = engine().context<location::LocationSource>();
    // Without a source nothing is subscribed, and the service goes on describing itself as
    // waiting.
    if (!source) return;
    source->onLocation.addListener(*this,
                                   [this](const location::Fix& fix) { hear(fix.longitude, fix.latitude); });
    source->onHeading.addListener(*this, [this](float turns) { onCompassChanged.invoke(turns); });
}

void LocationService::hear(double lng, double lat) {
    // Stored before either event, so a listener that asks for position() gets the new fix.
    position_ = {lng, lat};
    // The flag is set before the event is invoked, so a listener already sees initialised() as
    // true and later fixes skip this event.
    if (!std::exchange(initialised_, true)) onLocationInited.invoke();
    // Listeners get single precision; position_ keeps the full doubles.
    onLocationChanged.invoke({static_cast<float>(lng), static_cast<float>(lat)});
}

std::string LocationService::describeState() const {
    return initialised_ ? "location service at " + describePosition(position_) : "location service waiting";
}

LocationService* locationServiceOf(const MapView& map) {
    return map.object().component<LocationService>();
}

}  // namespace map
