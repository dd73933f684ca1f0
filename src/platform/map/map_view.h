#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/texture.h"
#include "platform/ui/event.h"
#include "platform/ui/widgets.h"

namespace map {

// A point on the map: x the longitude, y the latitude, in degrees.
struct GeoPoint {
    double lng = 0;
    double lat = 0;
    friend bool operator==(GeoPoint, GeoPoint) = default;
};

// A marker on the map. Its tooltip callback runs once for each tap on it.
class Marker {
  public:
    GeoPoint position;
    engine::TexturePtr texture;  // may be null: the map's default marker
    std::string label;
    float scale = 1;
    float rotation = 0;  // in turns, clockwise
    ui::Event<Marker&> onTooltip;
};

class Polyline {
  public:
    std::vector<GeoPoint> points;
    ui::Color color{1, 1, 1, 1};
    float width = 1;
};

// A tiled map in Web Mercator with 256-pixel tiles and a fractional zoom, shown in a view of
// `viewWidth` x `viewHeight` pixels centred on `center()`.
class MapView : public engine::Component {
  public:
    static constexpr double kMinZoom = 3;
    static constexpr double kMaxZoom = 20;

    // A tile URL with "{zoom}", "{x}" and "{y}" in it.
    std::string tileTemplate = "https://127.0.0.1/tiles/{zoom}/{x}/{y}.png";
    int viewWidth = 1080;
    int viewHeight = 1920;

    GeoPoint center() const { return center_; }
    double zoom() const { return zoom_; }
    // Centres the view; a zoom is clamped to [kMinZoom, kMaxZoom]. The longitude is wrapped into
    // [-180, 180) and the latitude kept within the Mercator world (about 85.05 degrees north and south).
    // A coordinate or zoom that is not a finite number leaves the view as it was. The tiles stay those of
    // the last redraw until the next one.
    void setCenter(GeoPoint center, std::optional<double> zoom = std::nullopt);

    Marker& addMarker(GeoPoint position, engine::TexturePtr texture, std::string label);
    // False when the marker is not on this map; the reference is dangling afterwards (a marker removed by
    // its own tooltip callback lives until the tap ends).
    bool removeMarker(const Marker& marker);
    const std::vector<std::unique_ptr<Marker>>& markers() const { return markers_; }

    Polyline& addPolyline(std::vector<GeoPoint> points, ui::Color color, float width);
    bool removePolyline(const Polyline& line);
    const std::vector<std::unique_ptr<Polyline>>& polylines() const { return polylines_; }

    // Works out the tiles that cover the view at the zoom level (the zoom cut to a whole number) and their
    // URLs, row by row from the top left. Columns wrap around the antimeridian, each at most once; rows
    // beyond the poles are left out.
    void redraw();
    const std::vector<std::string>& tileUrls() const { return tileUrls_; }
    std::size_t redrawCount() const { return redraws_; }

    // Pixels of the view, from its top left corner, to the map and back. toGeo wraps the longitude into
    // [-180, 180) and stops the latitude at the world's edge; toView shows a point on the copy of the world
    // nearest the centre.
    GeoPoint toGeo(double x, double y) const;
    std::pair<double, double> toView(GeoPoint point) const;
    // Whether the point lies on the view's pixels: x in [0, viewWidth), y in [0, viewHeight).
    bool inView(GeoPoint point) const;

    // A click on the view at a pixel: the map-click listeners hear its longitude and latitude. A pixel
    // off the view is no click.
    void click(double x, double y);
    // A tap on the first marker with that label: its tooltip callback runs once. False when none has it.
    bool tapMarker(const std::string& label);
    ui::Event<GeoPoint> onMapClick;

    // The centre, zoom, tile host and last redraw on the first line, then one line per marker and per
    // polyline.
    std::string describeState() const override;

  private:
    std::string describeView() const;

    GeoPoint center_{0, 0};
    double zoom_ = 15;
    std::vector<std::unique_ptr<Marker>> markers_;
    std::vector<std::unique_ptr<Polyline>> polylines_;
    std::vector<std::string> tileUrls_;
    std::size_t redraws_ = 0;
    int tapDepth_ = 0;
    // Markers removed while a tooltip callback runs, kept until it returns.
    std::vector<std::unique_ptr<Marker>> removedDuringTap_;
};

// A longitude and latitude in single precision, as the location service reports them.
struct Vector2 {
    float x = 0;  // longitude
    float y = 0;  // latitude
};

// The map's location service: a component beside the map view that passes on the device's position
// and compass from its awake on: the location source the composition root handed to the engine (an
// engine given none has no device, and the service hears nothing). Its subscriptions end with it.
// Location initialised comes once, just before the first location changed.
class LocationService : public engine::Component {
  public:
    // The last fix heard; (0, 0) before the first.
    GeoPoint position() const { return position_; }
    bool initialised() const { return initialised_; }

    ui::Event<> onLocationInited;
    ui::Event<Vector2> onLocationChanged;
    ui::Event<float> onCompassChanged;  // a fraction of a turn

    std::string describeState() const override;

  protected:
    void awake() override;

  private:
    void hear(double lng, double lat);

    GeoPoint position_;
    bool initialised_ = false;
};

// The map's location service: a LocationService on the map view's object, or null.
LocationService* locationServiceOf(const MapView& map);

}  // namespace map
