#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/location/location_source.h"
#include "support/fifo_guard.h"
#include "support/temp_folder.h"

namespace location {
namespace {

using Folder = testsupport::TempFolder;

// Replaces a file of the same name, so the cases of one test can share a folder and a file name.
std::filesystem::path writeFile(const Folder& folder, const std::string& name, const std::string& content) {
    // The stream is a temporary, destroyed at the end of this statement. That flushes and closes
    // the file before the path reaches the reader.
    std::ofstream(folder.path() / name, std::ios::binary) << content;
    return folder.path() / name;
}

std::string gpx(const std::string& tracks) {
    // Exactly two newlines precede the tracks. Another line here would shift each line number in
    // the expected errors.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx version=\"1.1\" creator=\"test\" xmlns=\"http://www.topografix.com/GPX/1/1\">\n" +
           tracks + "</gpx>\n";
}

// The coordinates are text, not numbers, so that a case can pass input such as "north" or "41,4"
// unchanged. A null time leaves the time element out altogether. The point ends in a newline, so
// successive points lie on successive lines.
std::string point(const char* lat, const char* lon, const char* time = nullptr) {
    std::string text = std::string("<trkpt lat=\"") + lat + "\" lon=\"" + lon + "\">";
    if (time) text += std::string("<time>") + time + "</time>";
    return text + "</trkpt>\n";
}

// The offset is in seconds from the first point of the track.
struct Expected {
    double latitude, longitude, altitude, offset;
};

// In the first case 12:00:09+02:00 is 10:00:09Z, 4 s after the start at 10:00:05Z, and 00:00:05Z
// on the next day is 14 hours after it, 50400 s. In the second case the seconds count on over
// segments and tracks (0, 1, 2), the wpt between the tracks adds no point, and the spaces around
// 5.5 are accepted. A point without an ele has altitude 0.
TEST(ReadGpx, ReadsEveryPointOfEveryTrackInOrderAtItsOffset) {
    const struct {
        const char* name;
        std::string content;
        std::vector<Expected> points;
    } cases[] = {
        {"times from the first point, fractions and zones",
         gpx("<trk><trkseg>\n" + point("41.4036", "2.1744", "2026-05-01T10:00:05Z") +
             "<trkpt lat=\"41.4037\" lon=\"2.1745\"><ele>42.5</ele><time>2026-05-01T10:00:07.25Z</time>"
             "</trkpt>\n" +
             point("41.4038", "2.1746", "2026-05-01T12:00:09+02:00") +
             point("-90", "180", "2026-05-02T00:00:05Z") + "</trkseg></trk>\n"),
         {{41.4036, 2.1744, 0, 0},
          {41.4037, 2.1745, 42.5, 2.25},
          {41.4038, 2.1746, 0, 4},
          {-90, 180, 0, 50400}}},
        {"without times one a second, across segments and tracks",
         gpx("<trk><trkseg>\n" + point("1", "2") + "</trkseg><trkseg>\n" + point("3", "4") +
             "</trkseg></trk>\n<wpt lat=\"9\" lon=\"9\"/>\n<trk><trkseg>\n" + point(" 5.5 ", "-6") +
             "</trkseg></trk>\n"),
         {{1, 2, 0, 0}, {3, 4, 0, 1}, {5.5, -6, 0, 2}}},
        {"equal times stay together",
         gpx("<trk><trkseg>\n" + point("1", "2", "2026-05-01T10:00:00Z") +
             point("1", "2", "2026-05-01T10:00:00Z") + "</trkseg></trk>\n"),
         {{1, 2, 0, 0}, {1, 2, 0, 0}}},
    };
    Folder folder;
    for (const auto& c : cases) {
        const auto track = readGpx(writeFile(folder, "track.gpx", c.content));
        // Asserted rather than expected, because the next line takes the value, which only a
        // successful read has.
        ASSERT_TRUE(track.ok()) << c.name << ": " << track.error();
        const auto& points = track.value().points;
        // The loop below indexes both lists by one counter, so unequal sizes must end the test
        // here.
        ASSERT_EQ(points.size(), c.points.size()) << c.name;
        for (std::size_t i = 0; i < points.size(); ++i) {
            EXPECT_DOUBLE_EQ(points[i].fix.latitude, c.points[i].latitude) << c.name << " point " << i;
            EXPECT_DOUBLE_EQ(points[i].fix.longitude, c.points[i].longitude) << c.name << " point " << i;
            EXPECT_DOUBLE_EQ(points[i].fix.altitude, c.points[i].altitude) << c.name << " point " << i;
            EXPECT_DOUBLE_EQ(points[i].offsetSeconds, c.points[i].offset) << c.name << " point " << i;
        }
    }
}

// Each message begins with the bare file name, not its folder, and then gives the line where the
// fault was met. The message is compared whole, so a change of wording in the reader has to be
// made here too.
TEST(ReadGpx, AFaultyFileIsAnErrorNamingTheFileAndLine) {
    const std::string open = "<trk><trkseg>\n";  // the points begin on line 4
    const std::string close = "</trkseg></trk>\n";
    const struct {
        const char* name;
        std::string content;
        // Times are compared with the point just before, not with the first: 10:00:08.5 is later
        // than the start at 10:00:05 but earlier than 10:00:09, and is refused. An empty track has
        // no line to blame, so its message carries the file name alone.
        std::string error;
    } cases[] = {
        {"mixed: a time after points without",
         gpx(open + point("1", "2") + point("1", "2", "2026-05-01T10:00:00Z") + close),
         "walk.gpx:5: a point with a time after points without one"},
        {"mixed: no time after points with",
         gpx(open + point("1", "2", "2026-05-01T10:00:00Z") + point("1", "2") + close),
         "walk.gpx:5: a point without a time after points with one"},
        {"times going back",
         gpx(open + point("1", "2", "2026-05-01T10:00:05Z") + point("1", "2", "2026-05-01T10:00:09Z") +
             point("1", "2", "2026-05-01T10:00:08.5Z") + close),
         "walk.gpx:6: the time \"2026-05-01T10:00:08.5Z\" is earlier than the point before"},
        {"latitude beyond 90", gpx(open + point("1", "2") + point("90.5", "2") + close),
         "walk.gpx:5: bad lat \"90.5\" (a number from -90 to 90)"},
        {"latitude not a number", gpx(open + point("north", "2") + close),
         "walk.gpx:4: bad lat \"north\" (a number from -90 to 90)"},
        {"decimal comma", gpx(open + point("41,4", "2") + close),
         "walk.gpx:4: bad lat \"41,4\" (a number from -90 to 90)"},
        {"no longitude", gpx(open + "<trkpt lat=\"1\"></trkpt>\n" + close),
         "walk.gpx:4: bad lon \"\" (a number from -180 to 180)"},
        {"infinite longitude", gpx(open + point("1", "inf") + close),
         "walk.gpx:4: bad lon \"inf\" (a number from -180 to 180)"},
        {"a date that does not exist", gpx(open + point("1", "2", "2026-02-30T10:00:00Z") + close),
         "walk.gpx:4: bad time \"2026-02-30T10:00:00Z\" (ISO 8601, such as 2026-05-01T10:00:05Z)"},
        {"a time without its zone", gpx(open + point("1", "2", "2026-05-01T10:00:00") + close),
         "walk.gpx:4: bad time \"2026-05-01T10:00:00\" (ISO 8601, such as 2026-05-01T10:00:05Z)"},
        {"bad elevation", gpx(open + "<trkpt lat=\"1\" lon=\"2\">\n<ele>high</ele></trkpt>\n" + close),
         "walk.gpx:5: bad ele \"high\""},
        {"malformed XML", gpx(open + point("1", "2") + "<trkpt lat=\"1\" lon=\"2\"></trkseg>\n" + close),
         "walk.gpx:5: Start-end tags mismatch"},
        {"not GPX", "<?xml version=\"1.0\"?>\n<kml></kml>\n",
         "walk.gpx:2: the root element is \"kml\", not \"gpx\""},
        {"an empty track", gpx("<trk><trkseg></trkseg></trk>\n"),
         "walk.gpx: no trkpt in trk/trkseg: the track holds no points"},
    };
    Folder folder;
    for (const auto& c : cases) {
        const auto track = readGpx(writeFile(folder, "walk.gpx", c.content));
        EXPECT_FALSE(track.ok()) << c.name;
        EXPECT_EQ(track.error(), c.error) << c.name;
    }
    // Nothing writes this file. The message gives the bare name first and the full path after it,
    // followed by the system's own reason.
    const auto missing = folder.path() / "missing.gpx";
    EXPECT_EQ(readGpx(missing).error(), "missing.gpx: cannot read the file: cannot open " + missing.string() +
                                            ": No such file or directory");
}

// A track from outside is refused, before any point is handed out, once it passes a bound: its file's
// size, its points, or the time they span (which a replay takes).
TEST(ReadGpx, ATrackPastABoundIsRefused) {
    // Each bound is itself allowed: 3600 s and 3 points are read, while 3600.5 s and a fourth
    // point are refused. The pair from year 1 to year 9999 checks that a huge span is refused as
    // too long too; a 64-bit count of nanoseconds could not hold it.
    const GpxLimits limits{.fileBytes = 4096, .points = 3, .spanSeconds = 3600};
    const std::string open = "<trk><trkseg>\n";
    const std::string close = "</trkseg></trk>\n";
    const struct {
        const char* name;
        std::string content;
        // For the oversized file this is only the beginning of the message. Its padding of 4096
        // spaces passes the size bound by itself, whatever the markup around it adds.
        std::string error;  // empty: read
    } cases[] = {
        {"a span of a whole hour",
         gpx(open + point("1", "2", "2026-05-01T10:00:00Z") + point("1", "2", "2026-05-01T11:00:00Z") +
             close),
         ""},
        {"a span past an hour",
         gpx(open + point("1", "2", "2026-05-01T10:00:00Z") + point("1", "2", "2026-05-01T11:00:00.5Z") +
             close),
         "walk.gpx:5: the track spans more than 3600 s"},
        {"from the first year to the last",
         gpx(open + point("1", "2", "0001-01-01T00:00:00Z") + point("1", "2", "9999-12-31T23:59:59Z") +
             close),
         "walk.gpx:5: the track spans more than 3600 s"},
        {"as many points as allowed", gpx(open + point("1", "2") + point("1", "2") + point("1", "2") + close),
         ""},
        {"a point more than allowed",
         gpx(open + point("1", "2") + point("1", "2") + point("1", "2") + point("1", "2") + close),
         "walk.gpx:7: the track holds more than 3 points"},
        {"a file past its size",
         gpx(open + point("1", "2") + "<!--" + std::string(4096, ' ') + "-->" + close),
         "walk.gpx: cannot read the file: "},
    };
    Folder folder;
    for (const auto& c : cases) {
        const auto file = writeFile(folder, "walk.gpx", c.content);
        const auto track = readGpx(file, limits);
        if (c.error.empty()) {
            EXPECT_TRUE(track.ok()) << c.name << ": " << track.error();
            continue;
        }
        EXPECT_FALSE(track.ok()) << c.name;
        // Compares just the beginning, as long as the expected text, so the reason given after
        // "cannot read the file: " is left open.
        EXPECT_EQ(track.error().substr(0, c.error.size()), c.error) << c.name << ": " << track.error();
    }
    // Points without times are one second apart, so count points span count - 1 seconds.
    const auto untimed = [](int count) {
        std::string points;
        for (int i = 0; i < count; ++i) points += point("1", "2");
        return gpx("<trk><trkseg>\n" + points + "</trkseg></trk>\n");
    };
    // The points bound is far above the counts used here, so that only the span can refuse them.
    const GpxLimits shortSpan{.points = 100, .spanSeconds = 4};
    EXPECT_TRUE(parseGpx(untimed(5), "walk.gpx", shortSpan).ok()) << "five points one a second span 4 s";
    EXPECT_EQ(parseGpx(untimed(6), "walk.gpx", shortSpan).error(),
              "walk.gpx:9: the track spans more than 4 s");
}

// Opening a FIFO for reading normally blocks until a writer opens it, and /dev/zero has no end.
// Both have to be refused for what they are, before their content is read.
TEST(ReadGpx, ADeviceOrAFifoIsRefusedAtOnce) {
    Folder folder;
    const auto fifo = testsupport::makeFifo(folder.path() / "walk.gpx");
    // The read goes through a helper that also tells whether it returned, so that a blocked read
    // shows as a failed expectation.
    const auto [error, returned] = testsupport::runBeside(fifo, [&] { return readGpx(fifo).error(); });
    EXPECT_TRUE(returned) << "reading a FIFO waited for a writer";
    EXPECT_EQ(error, "walk.gpx: cannot read the file: cannot open " + fifo.string() + ": not a regular file");
    EXPECT_EQ(readGpx("/dev/zero").error(),
              "zero: cannot read the file: cannot open /dev/zero: not a regular file");
}

}  // namespace
}  // namespace location
