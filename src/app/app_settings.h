#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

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
    long lowSpeedTimeSeconds = 30;
    long messagesTimeoutSeconds = 10;
    std::string modelServiceDomain = "sketchfab.com";
    std::string videoShortLinkDomain = "youtu.be";
    std::string modelServiceAccount = "models@brivanta.test";
};

struct CommandLine {
    AppSettings settings;
    std::optional<std::filesystem::path> script;
    std::vector<std::string> errors;  // unknown flags, missing values, bad settings
};

// The default app data folder: $XDG_DATA_HOME/brivanta or ~/.local/share/brivanta.
std::filesystem::path defaultAppDataFolder();

// Reads "key = value" lines ("#" starts a comment) into the settings; returns the problems found.
std::vector<std::string> applySettingsText(const std::string& text, AppSettings& settings);

// Flags: --api URL, --assets URL, --data-dir DIR, --config FILE, --script FILE. The settings file is
// --config, or "brivanta.ini" in the app data folder when it exists.
CommandLine parseCommandLine(int argc, const char* const* argv);

// The reasons the settings cannot be used (a base URL that is not https off the loopback host).
std::vector<std::string> checkSettings(const AppSettings& settings);

}  // namespace app
