/*
 * Checks how applySettingsText turns "name = value" lines into AppSettings fields. The first test
 * feeds it one valid line at a time and inspects the field that should change. The second feeds it
 * a mixture of good and bad lines and checks both the list of errors returned and the settings
 * that result.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/app_settings.h"

namespace app::testing {
namespace {

// Pairs a settings line with a test of the field it should reach. The line is also printed when a
// check fails, to show which case it was.
struct SettingCase {
    const char* line;
    std::function<bool(const AppSettings&)> took;
};

TEST(SettingsTextTest, EachBoundReachesItsOwnField) {
    // A value that lands in the wrong field leaves the expected one at its default and fails the
    // case. The download limit of 5000000000 is above 4294967295, so it also shows that the field
    // holds more than 32 bits.
    const SettingCase cases[] = {
        {"api_timeout = 7", [](const AppSettings& s) { return s.apiTimeoutSeconds == 7; }},
        {"download_timeout = 8", [](const AppSettings& s) { return s.downloadTimeoutSeconds == 8; }},
        {"low_speed_limit = 9", [](const AppSettings& s) { return s.lowSpeedLimitBytesPerSecond == 9; }},
        {"low_speed_time = 10", [](const AppSettings& s) { return s.lowSpeedTimeSeconds == 10; }},
        {"api_reply_limit = 11", [](const AppSettings& s) { return s.apiReplyLimitBytes == 11; }},
        {"download_limit = 5000000000",
         [](const AppSettings& s) { return s.downloadLimitBytes == 5000000000u; }},
        {"log_lines = 13", [](const AppSettings& s) { return s.logLines == 13; }},
        {"metadata_file_limit = 14", [](const AppSettings& s) { return s.metadataFileLimitBytes == 14; }},
        {"console_line_limit = 4194304",
         [](const AppSettings& s) { return s.consoleLineLimitBytes == 4194304u; }},
        {"gpx_file_limit = 15", [](const AppSettings& s) { return s.gpxFileLimitBytes == 15u; }},
        {"gpx_max_points = 16", [](const AppSettings& s) { return s.gpxMaxPoints == 16u; }},
        {"gpx_max_span = 17", [](const AppSettings& s) { return s.gpxMaxSpanSeconds == 17; }},
        {"max_texture_size = 512", [](const AppSettings& s) { return s.maxTextureSize == 512; }},
        {"model_reader_memory = 536870912",
         [](const AppSettings& s) { return s.modelReaderMemoryBytes == 536870912u; }},
        {"model_reader_timeout = 15",
         [](const AppSettings& s) { return s.modelReaderTimeoutSeconds == 15u; }},
        {"model_reader_path = /opt/reader",
         [](const AppSettings& s) { return s.modelReaderPath == "/opt/reader"; }},
        {"model_texture_bytes = 1048576",
         [](const AppSettings& s) { return s.modelTextureBytes == 1048576u; }},
        {"gallery_dir = /pictures", [](const AppSettings& s) { return s.galleryFolder == "/pictures"; }},
        {"camera_image = still.jpg", [](const AppSettings& s) { return s.cameraImage == "still.jpg"; }},
        {"video_short_link_domain = v.example",
         [](const AppSettings& s) {
             // The second condition guards the neighbouring domain setting, which must keep its
             // default when only the short link domain is given.
             return s.videoShortLinkDomain == "v.example" && s.modelServiceDomain == "sketchfab.com";
         }},
    };
    for (const auto& c : cases) {
        // Fresh settings for each case keep an earlier line from making a later one pass.
        AppSettings settings;
        EXPECT_TRUE(applySettingsText(c.line, settings).empty()) << c.line;
        EXPECT_TRUE(c.took(settings)) << c.line;
    }
}

TEST(SettingsTextTest, BadLinesAreNamedByNumberAndTheRestStillApplies) {
    AppSettings settings;
    const auto errors = applySettingsText(
        "log_lines = 0\nunknown = 1\napi_timeout = 1e3\n# note\ndownload_timeout\napi_timeout = 45\n",
        settings);
    // Zero isn't accepted as positive, and 1e3 is refused although it could be read as 1000.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "line 1: setting \"log_lines\" is not a positive number of lines: 0",
                          "line 2: unknown setting \"unknown\"",
                          "line 3: setting \"api_timeout\" is not a positive number of seconds: 1e3",
                          "line 5 has no \"=\"",
                      }));
    EXPECT_EQ(settings.apiTimeoutSeconds, 45);
    // Comparing with a new AppSettings instead of a fixed number keeps this check valid if the
    // default changes.
    EXPECT_EQ(settings.logLines, AppSettings{}.logLines);
}

}  // namespace
}  // namespace app::testing
