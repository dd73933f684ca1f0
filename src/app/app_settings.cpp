#include "app/app_settings.h"

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "platform/text/strings.h"
#include "shell/config.h"

namespace app {
namespace {

using Setter = std::function<std::optional<std::string>(AppSettings&, const std::string&)>;

Setter textSetter(std::string AppSettings::*field) {
    return [field](AppSettings& s, const std::string& value) -> std::optional<std::string> {
        s.*field = value;
        return std::nullopt;
    };
}

Setter pathSetter(std::filesystem::path AppSettings::*field) {
    return [field](AppSettings& s, const std::string& value) -> std::optional<std::string> {
        s.*field = value;
        return std::nullopt;
    };
}

Setter secondsSetter(long AppSettings::*field) {
    return [field](AppSettings& s, const std::string& value) -> std::optional<std::string> {
        long seconds = 0;
        const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        if (error != std::errc{} || end != value.data() + value.size() || seconds <= 0)
            return "is not a positive number of seconds: " + value;
        s.*field = seconds;
        return std::nullopt;
    };
}

const std::map<std::string, Setter>& settingKeys() {
    static const std::map<std::string, Setter> keys = {
        {"api_base", textSetter(&AppSettings::apiBase)},
        {"asset_base", textSetter(&AppSettings::assetBase)},
        {"web_site", textSetter(&AppSettings::webSite)},
        {"data_dir", pathSetter(&AppSettings::privateDataFolder)},
        {"ca_file", textSetter(&AppSettings::caFile)},
        {"connect_timeout", secondsSetter(&AppSettings::connectTimeoutSeconds)},
        {"low_speed_time", secondsSetter(&AppSettings::lowSpeedTimeSeconds)},
        {"messages_timeout", secondsSetter(&AppSettings::messagesTimeoutSeconds)},
        {"model_service_domain", textSetter(&AppSettings::modelServiceDomain)},
        {"video_short_link_domain", textSetter(&AppSettings::videoShortLinkDomain)},
        {"model_service_account", textSetter(&AppSettings::modelServiceAccount)},
    };
    return keys;
}

std::optional<std::string> applySetting(const std::string& key, const std::string& value,
                                        AppSettings& settings) {
    const auto found = settingKeys().find(key);
    if (found == settingKeys().end()) return "unknown setting \"" + key + "\"";
    if (auto error = found->second(settings, value)) return "setting \"" + key + "\" " + *error;
    return std::nullopt;
}

void readSettingsFile(const std::filesystem::path& file, CommandLine& line) {
    std::ifstream in(file);
    if (!in) {
        line.errors.push_back("cannot read the settings file " + file.string());
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    for (auto& error : applySettingsText(text.str(), line.settings))
        line.errors.push_back(file.string() + ": " + error);
}

}  // namespace

std::filesystem::path defaultAppDataFolder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "brivanta";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/brivanta";
    return std::filesystem::current_path() / "brivanta-data";
}

std::vector<std::string> applySettingsText(const std::string& text, AppSettings& settings) {
    std::vector<std::string> errors;
    int number = 0;
    for (const auto& rawLine : text::split(text, '\n')) {
        ++number;
        const std::string line = text::trim(rawLine);
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            errors.push_back("line " + std::to_string(number) + " has no \"=\"");
            continue;
        }
        if (auto error = applySetting(text::trim(line.substr(0, equals)), text::trim(line.substr(equals + 1)),
                                      settings))
            errors.push_back("line " + std::to_string(number) + ": " + *error);
    }
    return errors;
}

CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    line.settings.appDataFolder = defaultAppDataFolder();
    std::map<std::string, std::string> flags;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        static const char* const known[] = {"--api", "--assets", "--data-dir", "--config", "--script"};
        if (std::find(std::begin(known), std::end(known), flag) == std::end(known)) {
            line.errors.push_back("unknown flag \"" + flag + "\"");
            continue;
        }
        if (i + 1 >= argc) {
            line.errors.push_back("the flag " + flag + " needs a value");
            break;
        }
        flags[flag] = argv[++i];
    }
    if (flags.contains("--config")) {
        readSettingsFile(flags["--config"], line);
    } else if (const auto beside = line.settings.appDataFolder / "brivanta.ini";
               std::filesystem::exists(beside)) {
        readSettingsFile(beside, line);
    }
    if (flags.contains("--api")) line.settings.apiBase = flags["--api"];
    if (flags.contains("--assets")) line.settings.assetBase = flags["--assets"];
    if (flags.contains("--data-dir")) line.settings.privateDataFolder = flags["--data-dir"];
    if (flags.contains("--script")) line.script = flags["--script"];
    if (line.settings.privateDataFolder.empty())
        line.settings.privateDataFolder = line.settings.appDataFolder / "private";
    return line;
}

std::vector<std::string> checkSettings(const AppSettings& settings) {
    std::vector<std::string> errors;
    if (auto error = shell::checkBaseUrl("api_base", settings.apiBase)) errors.push_back(*error);
    if (auto error = shell::checkBaseUrl("asset_base", settings.assetBase)) errors.push_back(*error);
    return errors;
}

}  // namespace app
