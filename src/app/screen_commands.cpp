/*
 * Registers the console commands that play the device's part on whatever screen is active. A
 * handler reads its words, finds the component in the active scene or the service of the engine
 * that should hear of the event, passes it on and then runs a frame so the screen can react; dpi
 * runs none, and gpx runs many. Arguments are read in full before anything is changed, so a
 * mistyped command leaves the screen as it was. Failures leave a handler as a DriverError, which
 * the driver prints as one error line.
 */
#include "app/screen_commands.h"

#include <cmath>
#include <cstdio>
#include <optional>

#include "gps/contenido_gps.h"
#include "platform/files/files.h"
#include "platform/gallery/gallery.h"
#include "platform/location/location_source.h"
#include "platform/map/map_view.h"
#include "platform/recognition/cloud_recognition.h"
#include "platform/services/services.h"
#include "platform/text/numbers.h"
#include "platform/text/strings.h"
#include "platform/ui/gestures.h"
#include "shell/main.h"

namespace app {
namespace {

// Searches the active scene afresh at each call, so the result belongs to the screen that is open
// now and not to one a previous frame replaced. `what` completes the message "this screen has no
// ...".
template <class T>
T& sceneComponent(const Driver& driver, const char* what) {
    T* found = driver.engine().activeScene()->findComponent<T>();
    if (!found) throw DriverError("this screen has no " + std::string(what));
    return *found;
}

// Builds the error without throwing it: readMetadataLines has to hold it back until the closing
// line, while readMetadataFile throws it at once.
DriverError tooLarge(const std::string& what, std::size_t limit) {
    return DriverError(what + " holds more than " + std::to_string(limit) +
                       " bytes (the setting metadata_file_limit)");
}

// The next input lines up to a line holding only ".". Metadata past the limit, or a line past the
// console's bound, is an error once the closing line is read, so none of the lines before it runs as a
// command.
std::string readMetadataLines(const Driver& driver, std::size_t limit) {
    std::string text;
    // Once this is set, the lines that follow are still read but dropped, and the closing line
    // throws it. Only the first refusal is kept.
    std::optional<DriverError> refused;
    // Tells the first line from an empty text, so a blank first line is kept: the lines "" and "a"
    // give "\na".
    bool first = true;
    for (;;) {
        std::optional<std::string> line;
        try {
            line = driver.nextLine();
        } catch (const DriverError& error) {
            // The overlong line has been consumed by nextLine, so the loop can go straight on to
            // the line after it.
            if (!refused) refused = error;
            continue;
        }
        // Input that ends early is reported as the missing "." even when a refusal was waiting.
        if (!line) break;
        // Only a line that is exactly "." closes the text; a dot with blanks around it is
        // metadata.
        if (*line == ".") {
            if (refused) throw *refused;
            return text;
        }
        if (refused) continue;
        text += (first ? "" : "\n") + *line;
        first = false;
        // The newlines between lines count too, and a text of exactly the limit passes. With a
        // limit of 5, "ab" and "cd" make 5 bytes and pass; one more blank line makes 6 and is
        // refused.
        if (text.size() > limit) {
            refused = tooLarge("the metadata", limit);
            text.clear();
        }
    }
    throw DriverError("the metadata ended without a line holding only \".\"");
}

// Stops one chunk past the limit, so a file that grows without end is refused too.
std::string readMetadataFile(const Driver& driver, const std::string& source, std::size_t limit) {
    auto opened = files::openRegularFile(driver.resolveFile(source));
    if (!opened)
        throw DriverError("cannot read the metadata file " + quotedPrefix(source) + ": " + opened.error());
    // A borrowed pointer: `opened` keeps the file handle and has to outlive the loop below.
    std::FILE* stream = opened.value().get();
    std::string text;
    char chunk[64 * 1024];
    std::size_t count = 0;
    while ((count = std::fread(chunk, 1, sizeof chunk, stream)) > 0) {
        text.append(chunk, count);
        if (text.size() > limit) throw tooLarge("the metadata file " + quotedPrefix(source), limit);
    }
    // fread returns 0 at the end of the file and on a failure alike, so the stream's error flag
    // has to tell them apart; without this a half-read file would pass as whole.
    if (std::ferror(stream)) throw DriverError("cannot read the metadata file " + quotedPrefix(source));
    return text;
}

// The metadata from a file, or with "-" from the next input lines. The console stands in for the
// recognition service, so "${ASSETS}" in the metadata names the asset base.
std::string readMetadata(const Driver& driver, const std::string& source, std::size_t limit) {
    std::string metadata =
        source == "-" ? readMetadataLines(driver, limit) : readMetadataFile(driver, source, limit);
    // The limit was applied to the text as read, so the text may grow past it here.
    return text::replaceAll(metadata, "${ASSETS}", shell::Main::dominioArchivos);
}

// The metadata is read in full before the screen hears of it, so a refused file changes nothing.
void recognise(Driver& driver, Arguments& arguments, std::size_t metadataLimit) {
    const std::string name = arguments.word("NAME");
    const std::string source = arguments.lastPath();
    // Read before the component is looked up: with "-", the lines of the block are then consumed
    // even on a screen without cloud recognition, and do not run as commands.
    const std::string metadata = readMetadata(driver, source, metadataLimit);
    auto& cloud = sceneComponent<reco::CloudRecoBehaviour>(driver, "cloud recognition");
    // An undelivered result is a plain message and not an error, so a script sees no failure; no
    // frame runs for it. For the name "casa" the first field is "target-casa".
    if (!cloud.deliver({"target-" + name, name, metadata, 1})) {
        driver.out() << "recognition is off: the reset switches it on\n";
        return;
    }
    driver.frame();
}

// The word is checked before the scene is searched, so a typo is reported as one on any screen.
// After that check, whatever is not "found" can only be "lost", which becomes NoPose.
void track(Driver& driver, Arguments& arguments) {
    const std::string state = arguments.word("found|lost");
    arguments.end();
    if (state != "found" && state != "lost")
        throw DriverError("track takes found or lost, not " + quotedPrefix(state));
    auto& target = sceneComponent<reco::ImageTargetBehaviour>(driver, "image target");
    if (!target.tracking()) throw DriverError("no target is tracked: recognise one first");
    target.setStatus(state == "found" ? reco::TrackingStatus::Tracked : reco::TrackingStatus::NoPose);
    driver.frame();
}

void dpi(Driver& driver, Arguments& arguments) {
    const float density = arguments.number("N");
    arguments.end();
    // 0 passes, since it stands for an unknown density.
    if (density < 0) throw DriverError("a pixel density cannot be negative");
    // No frame follows, because the value is meant for screens opened later and the present one
    // has nothing to react to.
    driver.engine().screen().dpi = density;
}

// Relies on lastGestureTarget<G> to return an object that carries a G, so the component is
// dereferenced without a second check. Null means that no model in the scene takes the gesture.
template <class G>
G& gestureTarget(const Driver& driver, const char* kind) {
    engine::Object* target = ui::lastGestureTarget<G>(*driver.engine().activeScene());
    if (!target) throw DriverError(std::string("no model takes a ") + kind + " gesture");
    return *target->component<G>();
}

// A touch gesture on the model placed last that has it.
void touch(Driver& driver, Arguments& arguments) {
    const std::string kind = arguments.word("drag|twist|pinch");
    // Each branch reads its own numbers and calls end() before it looks for a model, so "touch
    // drag 5" fails on the missing DY and "touch twist 90 1" on the extra word, with nothing
    // moved.
    if (kind == "drag") {
        const float dx = arguments.number("DX");
        const float dy = arguments.number("DY");
        arguments.end();
        gestureTarget<ui::DragTranslate>(driver, "drag").drag(dx, dy);
    } else if (kind == "twist") {
        const float degrees = arguments.number("DEGREES");
        arguments.end();
        gestureTarget<ui::TwistRotate>(driver, "twist").twist(degrees);
    } else if (kind == "pinch") {
        const float factor = arguments.number("FACTOR");
        arguments.end();
        if (factor <= 0)
            throw DriverError("a pinch factor must be above 0, not " + text::formatFloat(factor));
        gestureTarget<ui::PinchScale>(driver, "pinch").pinch(factor);
    } else {
        throw DriverError("touch takes drag, twist or pinch, not " + quotedPrefix(kind));
    }
    driver.frame();
}

// A number in the invariant culture within [-limit, limit].
double coordinate(Arguments& arguments, const char* what, double limit) {
    // Kept as typed, so the error can quote it. The bounds are inclusive: with a limit of 90, "90"
    // and "-90" pass and "90.5" is refused.
    const std::string typed = arguments.word(what);
    const auto value = text::parseDouble(typed);
    if (!value || std::abs(*value) > limit)
        throw DriverError("bad " + std::string(what) + " " + quotedPrefix(typed) + " (a number from -" +
                          text::formatDouble(limit) + " to " + text::formatDouble(limit) + ")");
    return *value;
}

// A tap on the first marker with that label on the screen's map.
void marker(Driver& driver, Arguments& arguments) {
    // Read as a path, so a label with blanks needs no quotes: "marker Casa Azul" looks for "Casa
    // Azul".
    const std::optional<std::string> label = arguments.optionalPath();
    if (!label) throw DriverError("marker needs LABEL");
    if (!sceneComponent<map::MapView>(driver, "map").tapMarker(*label))
        throw DriverError("the map has no marker " + quotedPrefix(*label));
    driver.frame();
}

// A click on the screen's map where it shows that point.
void mapClick(Driver& driver, Arguments& arguments) {
    // Latitude comes first on the command line, as in gps, and each number has its own limit; a
    // swapped pair is caught only when the first number lies beyond 90.
    const double lat = coordinate(arguments, "LAT", 90);
    const double lng = coordinate(arguments, "LON", 180);
    arguments.end();
    auto& view = sceneComponent<map::MapView>(driver, "map");
    // GeoPoint takes the longitude first, the reverse of the typed order: "mapclick 4.5 -74"
    // builds {-74, 4.5}.
    const map::GeoPoint point{lng, lat};
    // A point outside the view has no place on it that a user could click, so it is refused before
    // it is converted.
    if (!view.inView(point))
        throw DriverError("the map does not show " + text::formatDouble(lat) + " " + text::formatDouble(lng));
    // click works in the view's own coordinates and not in degrees, hence the conversion.
    const auto [x, y] = view.toView(point);
    view.click(x, y);
    driver.frame();
}

// The GPS explorer's AR walking route drawn whole or only to the next target.
void renderer(Driver& driver, Arguments& arguments) {
    const std::string kind = arguments.word("route or next");
    arguments.end();
    if (kind != "route" && kind != "next")
        throw DriverError("renderer takes route or next, not " + quotedPrefix(kind));
    // The check above leaves two words, so anything but "route" here is "next".
    sceneComponent<gps::ContenidoGPS>(driver, "GPS explorer")
        .setPathRendererType(kind == "route" ? gps::LineType::Route : gps::LineType::NextTarget);
    driver.frame();
}

// These commands are registered whichever screen is open. Whether there is a map or a GPS explorer
// is decided when one runs, through sceneComponent.
void addMapCommands(Driver& driver) {
    driver.addCommand("marker", {"marker LABEL",
                                 "taps the first marker labelled LABEL on the screen's map; its tooltip "
                                 "callback runs once",
                                 marker});
    driver.addCommand("mapclick",
                      {"mapclick LAT LON", "clicks the screen's map where it shows that point", mapClick});
    driver.addCommand(
        "renderer", {"renderer route|next",
                     "the GPS explorer's AR walking route drawn whole or only to the next target", renderer});
}

// The source belongs to the engine's services and not to a scene, so gps, heading and gpx work on
// any screen.
location::LocationSource& locationSource(const Driver& driver) {
    return services::of(driver.engine()).location();
}

// Unlike coordinate, this sets no range: 370 or -10 goes on to the location source as typed.
// `what` names the word in the error.
double degrees(const std::string& typed, const char* what) {
    const auto value = text::parseDouble(typed);
    if (!value) throw DriverError("bad " + std::string(what) + " " + quotedPrefix(typed));
    return *value;
}

// One fix from the device, and the compass when a heading follows, then one frame.
void gps(Driver& driver, Arguments& arguments) {
    const double latitude = coordinate(arguments, "LAT", 90);
    const double longitude = coordinate(arguments, "LON", 180);
    const auto heading = arguments.optionalWord();
    arguments.end();
    // Parsed before the fix is reported, so a bad HEADING leaves the position unreported too.
    const std::optional<double> headingDegrees =
        heading ? std::optional(degrees(*heading, "HEADING")) : std::nullopt;
    location::LocationSource& source = locationSource(driver);
    // The fix and the heading are both reported before the single frame, so the screen meets them
    // together.
    source.report({latitude, longitude, 0});
    if (headingDegrees) source.reportHeading(*headingDegrees);
    driver.frame();
}

// Reports the compass alone; no location fix goes with it.
void heading(Driver& driver, Arguments& arguments) {
    const double value = degrees(arguments.word("DEGREES"), "DEGREES");
    arguments.end();
    locationSource(driver).reportHeading(value);
    driver.frame();
}

// Replays a track file: frames run until the last point is reported, then one more. The frames stop,
// as an error, when the replay outlasts the track by a second (something replaced it).
void gpx(Driver& driver, Arguments& arguments, const location::GpxLimits& limits) {
    const std::string file = arguments.lastPath();
    // The limits are applied while the file is read, so a track that breaks them ends here, before
    // the source has heard of it.
    auto track = location::readGpx(driver.resolveFile(file), limits);
    if (!track) throw DriverError(track.error());
    // The last point's offset is the length of the track. back() needs at least one point, so this
    // relies on readGpx not returning an empty track as a success.
    const double duration = track.value().points.back().offsetSeconds;
    // Counted in engine time, not real time: a 20 s track started at engine time 5 has until 26.
    const double deadline = driver.engine().time().time + duration + 1.0;
    location::LocationSource& source = locationSource(driver);
    // The track is moved away here, so its duration had to be read first.
    source.replay(std::move(track).value());
    while (source.replaying()) {
        // Checked before each frame. Without it, a replay that something else restarted could keep
        // this loop running without end.
        if (driver.engine().time().time >= deadline)
            throw DriverError("the track " + quotedPrefix(file) + " still replays after " +
                              text::formatDouble(duration + 1.0) + " s");
        driver.frame();
    }
    driver.frame();
}

// A relative file lies beside the script when it is there, else in the gallery folder.
gallery::Choice galleryChoice(const Driver& driver, const std::string& typed) {
    // The two reserved words are compared with the whole text before it is taken as a path, so a
    // file called "cancel" has to be written "./cancel".
    if (typed == "cancel") return gallery::CancelPick{};
    if (typed == "deny") return gallery::DenyPermission{};
    const std::filesystem::path file(typed);
    if (file.is_absolute()) return gallery::ChooseFile{file};
    const std::filesystem::path beside = driver.resolveFile(typed);
    // Made absolute because a relative choice is looked up in the gallery's folder; left relative,
    // a file found beside the script would be sought in the wrong place.
    if (std::filesystem::exists(beside)) return gallery::ChooseFile{std::filesystem::absolute(beside)};
    // Reached when nothing lies beside the script. The name stays relative, and whether the
    // gallery's folder holds it is not checked here.
    return gallery::ChooseFile{file};
}

// What the user does with the gallery's picker, now or when it next opens; then one frame. A chosen file
// that is there must be a regular file, so that loading it cannot wait for ever on a FIFO or a device.
void galleryCommand(Driver& driver, Arguments& arguments) {
    const std::optional<std::string> typed = arguments.optionalPath();
    if (!typed) throw DriverError("gallery needs FILE, cancel or deny");
    gallery::Gallery& pictures = services::of(driver.engine()).gallery();
    const gallery::Choice choice = galleryChoice(driver, *typed);
    // Only a chosen file has anything to check; a cancel or a refused permission goes straight to
    // supply.
    if (const auto* chosen = std::get_if<gallery::ChooseFile>(&choice)) {
        // This full path serves the check only; the gallery is given the choice as it stands.
        const std::filesystem::path file =
            chosen->file.is_absolute() ? chosen->file : pictures.folder() / chosen->file;
        // With an error code, a path that cannot be examined counts as not there instead of
        // throwing an exception that is no DriverError.
        std::error_code ignored;
        // A missing file is no error here: the choice still goes to the gallery.
        if (std::filesystem::exists(file, ignored))
            if (auto opened = files::openRegularFile(file); !opened)
                throw DriverError("the picture " + quotedPrefix(*typed) +
                                  " cannot be chosen: " + opened.error());
    }
    pictures.supply(choice);
    driver.frame();
}

}  // namespace

void addScreenCommands(Driver& driver, const AppSettings& settings) {
    // The limits are copied out and captured by value, because the commands run long after this
    // call and `settings` may be a temporary, as its default argument is.
    const std::size_t metadataLimit = settings.metadataFileLimitBytes;
    driver.addCommand("recognise",
                      {"recognise NAME FILE|-",
                       "a cloud result for the target NAME with the metadata text of FILE, or of the "
                       "next lines up to a line holding only \".\"; ${ASSETS} in it stands for the asset "
                       "base; a relative FILE lies beside the script; at most metadata_file_limit bytes",
                       [metadataLimit](Driver& d, Arguments& a) { recognise(d, a, metadataLimit); }});
    driver.addCommand("track", {"track found|lost", "reports the tracked target as found or lost", track});
    driver.addCommand("dpi",
                      {"dpi N", "sets the screen's pixel density (0: unknown) for screens opened next", dpi});
    driver.addCommand("gps", {"gps LAT LON [HEADING]",
                              "one location fix (degrees), and the compass when HEADING (degrees clockwise "
                              "from north) follows; then one frame",
                              gps});
    driver.addCommand(
        "heading", {"heading DEGREES", "the compass, degrees clockwise from north; then one frame", heading});
    // Built once and copied into the gpx command, which applies the same bounds at each run.
    const location::GpxLimits gpxLimits{settings.gpxFileLimitBytes, settings.gpxMaxPoints,
                                        static_cast<double>(settings.gpxMaxSpanSeconds)};
    driver.addCommand("gpx", {"gpx FILE",
                              "replays the track of the GPX FILE in engine time, running frames until its "
                              "last point, then one more; a relative FILE lies beside the script; at most "
                              "gpx_file_limit bytes, gpx_max_points points and gpx_max_span seconds",
                              [gpxLimits](Driver& d, Arguments& a) { gpx(d, a, gpxLimits); }});
    driver.addCommand("touch", {"touch drag DX DY|twist DEGREES|pinch FACTOR",
                                "a touch gesture on the model placed last that takes it: drag by pixels (y "
                                "down), twist about the up axis, pinch scales by FACTOR (above 0)",
                                touch});
    driver.addCommand("gallery", {"gallery FILE|cancel|deny",
                                  "the user's answer to the gallery's picker, open now or opened next: a "
                                  "picture (a relative FILE lies beside the script when it is there, else "
                                  "in the gallery folder; \"./cancel\" is a file), a cancel, or a refused "
                                  "permission; then one frame",
                                  galleryCommand});
    addMapCommands(driver);
}

}  // namespace app
