#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/log.h"

namespace app {

inline constexpr std::size_t kMebibyte = std::size_t{1} << 20;
inline constexpr std::size_t kConsoleLineLimitBytes = 2 * kMebibyte;

// What the deployment sets: built-in defaults (the stand-in server on this machine), then the settings
// file, then the command line.
struct AppSettings {
    std::string apiBase = "http://127.0.0.1:8080";
    std::string assetBase = "http://127.0.0.1:8080/uploads";
    std::string webSite = "http://127.0.0.1:8080/";
    std::filesystem::path appDataFolder;
    std::filesystem::path privateDataFolder;
    std::string caFile;
    long connectTimeoutSeconds = 15;
    long apiTimeoutSeconds = 60;        // a whole API request
    long downloadTimeoutSeconds = 600;  // a whole download
    // A transfer slower than lowSpeedLimitBytesPerSecond for lowSpeedTimeSeconds ends.
    long lowSpeedLimitBytesPerSecond = 1024;
    long lowSpeedTimeSeconds = 30;
    long messagesTimeoutSeconds = 10;
    std::size_t apiReplyLimitBytes = 4 * kMebibyte;
    std::size_t downloadLimitBytes = 256 * kMebibyte;
    std::string modelServiceDomain = "sketchfab.com";
    std::string videoShortLinkDomain = "youtu.be";
    std::string modelServiceAccount = "models@brivanta.test";
    std::string modelServiceBase = "http://127.0.0.1:8080/model-service";
    std::string modelServiceClientId = "brivanta-demo";
    // Caps on a model's zip archive: entries, uncompressed bytes in all, compression ratio of an entry.
    std::size_t modelArchiveEntries = 1000;
    std::size_t modelArchiveBytes = 512 * kMebibyte;
    std::size_t modelArchiveRatio = 200;
    // The model reader process: its address space, its CPU and wall time, and its executable (empty: the
    // one beside brivanta).
    std::size_t modelReaderMemoryBytes = 2048 * kMebibyte;
    unsigned modelReaderTimeoutSeconds = 120;
    std::filesystem::path modelReaderPath;
    // Decoded bytes of one model's textures; past them the rest of its textures are left out.
    std::size_t modelTextureBytes = 256 * kMebibyte;
    char decimalSeparator = '.';  // the device culture's
    std::string tileHost = "127.0.0.1:8080";
    // Secrets of the outside services: never logged.
    std::string walkingDirectionsToken =
        "pk.YnJpdmFudGEtZGVtby13YWxraW5nLWRpcmVjdGlvbnMtdG9rZW4tZm9yLXRo.c3RhbmQtaW4tc2VydmVyLT";
    std::string directionsKey = "brivanta-demo-directions-key";
    std::string directionsBase = "http://127.0.0.1:8080/directions/json";
    std::string walkingDirectionsBase = "http://127.0.0.1:8080/walking/directions/v5/mapbox/walking";
    std::size_t logLines = engine::MemorySink::kDefaultMaxLines;  // the console's in-memory log
    std::size_t logBytes = engine::MemorySink::kDefaultMaxBytes;  // the bytes of text those lines hold
    // Array elements a GPS contents, routes, route points, directions or walking-directions reply may
    // make records of, and tags a tag reply may add.
    std::size_t replyElementLimit = 10000;
    std::size_t tagLimit = 1000;
    std::size_t metadataFileLimitBytes = kMebibyte;  // a file the console's `recognise` reads
    // A console line; at least metadataFileLimitBytes, so that a metadata line within that cap is read.
    std::size_t consoleLineLimitBytes = kConsoleLineLimitBytes;
    // A GPX track the console replays: its file's bytes, its points and the seconds its points span.
    std::size_t gpxFileLimitBytes = 16 * kMebibyte;
    std::size_t gpxMaxPoints = 100000;
    long gpxMaxSpanSeconds = 86400;
    std::filesystem::path galleryFolder;  // empty: "gallery" in the app data folder
    int maxTextureSize = 4096;            // the device's largest texture side, in pixels
    // Scans a progressive JPEG picture may hold; one with more is refused, not decoded.
    int jpegMaxScans = 1000;
    // A PNG or JPEG picture the screen shows under the UI as the camera's still image; empty: plain grey.
    std::filesystem::path cameraImage;
};

struct CommandLine {
    AppSettings settings;
    std::optional<std::filesystem::path> script;
    bool help = false;                // --help: print the usage and leave
    std::vector<std::string> errors;  // unknown flags, missing values, bad settings
};

// The default app data folder: $XDG_DATA_HOME/brivanta or ~/.local/share/brivanta.
std::filesystem::path defaultAppDataFolder();

// The gallery folder setting, or "gallery" in the app data folder when it is empty.
std::filesystem::path galleryFolderOf(const AppSettings& settings);

// Reads "key = value" lines ("#" starts a comment) into the settings; returns the problems found.
std::vector<std::string> applySettingsText(const std::string& text, AppSettings& settings);

// Flags: --api URL, --assets URL, --data-dir DIR, --config FILE, --set KEY=VALUE (any setting, repeatable),
// --script FILE, --help. The settings file is --config, or "brivanta.ini" in the app data folder when it
// exists; flags override it.
CommandLine parseCommandLine(int argc, const char* const* argv);

// What --help prints: the flags, the settings file and every setting with its default, as a line of the
// settings file.
std::string usageText();

// The reasons the settings cannot be used: a base URL that is not https off the loopback host, a domain
// setting that is not a host name, a console line limit below the metadata limit.
std::vector<std::string> checkSettings(const AppSettings& settings);

}  // namespace app
