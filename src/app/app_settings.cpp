/*
 * Gathers the program's settings from built-in defaults, a settings file and the command line, and
 * checks the result. One table drives it all: each key has a reader that parses text into a field
 * of AppSettings and a function that shows the field for the help text. The file and --set both go
 * through applySetting, so they share keys, parsing and error wording, while the named flags write
 * their fields directly afterwards. Problems are collected as text rather than thrown, so one run
 * can report several. checkSettings is a separate step that the caller runs on the finished
 * settings.
 */
#include "app/app_settings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <functional>
#include <map>

#include "platform/files/files.h"
#include "platform/text/result.h"
#include "platform/text/strings.h"
#include "shell/config.h"

namespace app {
namespace {

// One key of the settings file: what it means, how a value is read into the settings and how the
// current value is written back, for --help.
struct Setting {
    // Printed by --help on the line under the key and its default.
    std::string meaning;
    // Returns a failure without touching the settings when the value is bad. Its error text is a
    // predicate such as "is not a positive number of ...", which applySetting completes with the
    // key in front.
    std::function<text::Result<void>(AppSettings&, const std::string&)> read;
    std::function<std::string(const AppSettings&)> show;
};

// Takes any text, the empty one included, so reading never fails here; rules about the content,
// such as what a base URL may be, are left to checkSettings. The pointer to member lets one
// function serve every string field.
Setting textSetting(std::string meaning, std::string AppSettings::*field) {
    return {std::move(meaning),
            [field](AppSettings& s, const std::string& value) -> text::Result<void> {
                s.*field = value;
                return {};
            },
            [field](const AppSettings& s) { return s.*field; }};
}

// A secret: --help says whether it is set, never its value.
Setting secretSetting(std::string meaning, std::string AppSettings::*field) {
    // Reads like any text setting; only the way it is shown is replaced. An unset secret shows as
    // nothing and a set one as "***", whatever its length.
    Setting setting = textSetting(std::move(meaning), field);
    setting.show = [field](const AppSettings& s) {
        return (s.*field).empty() ? std::string() : std::string("***");
    };
    return setting;
}

// Like textSetting, for path fields: the text becomes a path as it stands, with no check that it
// exists and no expansion of "~".
Setting pathSetting(std::string meaning, std::filesystem::path AppSettings::*field) {
    return {std::move(meaning),
            [field](AppSettings& s, const std::string& value) -> text::Result<void> {
                s.*field = value;
                return {};
            },
            [field](const AppSettings& s) { return (s.*field).string(); }};
}

// A whole number above 0; `unit` names what it counts in the error.
template <class Number>
Setting countSetting(std::string meaning, Number AppSettings::*field, std::string unit) {
    return {std::move(meaning),
            [field, unit](AppSettings& s, const std::string& value) -> text::Result<void> {
                // Parsed into a local first, so a refused value leaves the field as it was.
                Number count = 0;
                // from_chars skips no spaces and accepts no "+" sign, and it reports a number too
                // large for the field's type as an error instead of wrapping it.
                const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), count);
                // The end pointer must reach the end of the text: "15s" parses as 15 but stops at
                // the "s", so it is refused. Empty text fails as no number, and "0" fails the last
                // test. "-5" fails that test for a signed field, and fails to parse for an
                // unsigned one.
                if (error != std::errc{} || end != value.data() + value.size() || count <= 0)
                    return text::failure("is not a positive number of " + unit + ": " + value);
                s.*field = count;
                return {};
            },
            [field](const AppSettings& s) { return std::to_string(s.*field); }};
}

Setting separatorSetting(std::string meaning, char AppSettings::*field) {
    return {std::move(meaning),
            [field](AppSettings& s, const std::string& value) -> text::Result<void> {
                // One of two exact one-character texts, so front() below has a character to take.
                if (value != "." && value != ",")
                    return text::failure("is neither \".\" nor \",\": " + value);
                s.*field = value.front();
                return {};
            },
            [field](const AppSettings& s) { return std::string(1, s.*field); }};
}

// In the order --help lists them.
const std::vector<std::pair<std::string, Setting>>& settingTable() {
    using S = AppSettings;
    // Built once, on the first call, and shared afterwards. To add a setting, add a field with its
    // default to AppSettings and a row here; the settings file, --set and --help then know it. A
    // key must be unique, because the search stops at the first match. The app data folder has no
    // row: it comes from the environment, since the default settings file is looked for inside it.
    static const std::vector<std::pair<std::string, Setting>> table = {
        {"api_base", textSetting("the web API base, no trailing slash (--api)", &S::apiBase)},
        {"asset_base", textSetting("the asset store base, ending in /uploads (--assets)", &S::assetBase)},
        {"web_site", textSetting("the product's web site", &S::webSite)},
        {"data_dir", pathSetting("the app-private data folder (--data-dir)", &S::privateDataFolder)},
        {"ca_file", textSetting("CA bundle for TLS peers, always verified (empty: curl's own)", &S::caFile)},
        {"connect_timeout",
         countSetting("seconds a connection may take to open", &S::connectTimeoutSeconds, "seconds")},
        {"api_timeout",
         countSetting("seconds an API request may take in all", &S::apiTimeoutSeconds, "seconds")},
        {"download_timeout",
         countSetting("seconds a download may take in all", &S::downloadTimeoutSeconds, "seconds")},
        {"low_speed_limit", countSetting("bytes per second below which a transfer is too slow",
                                         &S::lowSpeedLimitBytesPerSecond, "bytes per second")},
        {"low_speed_time", countSetting("seconds a transfer may stay too slow before it ends",
                                        &S::lowSpeedTimeSeconds, "seconds")},
        {"messages_timeout",
         countSetting("seconds the messages file may take to arrive", &S::messagesTimeoutSeconds, "seconds")},
        {"api_reply_limit",
         countSetting("bytes an API reply may hold; a larger one fails", &S::apiReplyLimitBytes, "bytes")},
        {"download_limit",
         countSetting("bytes a download may hold; a larger one fails", &S::downloadLimitBytes, "bytes")},
        {"model_service_domain",
         textSetting("the 3D-model hosting service's domain, a host name", &S::modelServiceDomain)},
        {"model_service_account",
         textSetting("the model service account the app asks its server for", &S::modelServiceAccount)},
        {"model_service_base",
         textSetting("the 3D-model hosting service's API base, no trailing slash", &S::modelServiceBase)},
        {"model_service_client_id",
         textSetting("the app's client id at the 3D-model hosting service", &S::modelServiceClientId)},
        {"model_archive_entries",
         countSetting("entries a model's zip archive may hold", &S::modelArchiveEntries, "entries")},
        {"model_archive_bytes",
         countSetting("bytes a model's zip archive may unpack to in all", &S::modelArchiveBytes, "bytes")},
        {"model_archive_ratio", countSetting("how many times its packed size an archive entry may unpack to",
                                             &S::modelArchiveRatio, "times")},
        {"model_reader_memory", countSetting("bytes of address space the model reader process may take",
                                             &S::modelReaderMemoryBytes, "bytes")},
        {"model_reader_timeout",
         countSetting("seconds of CPU and wall time the model reader process may take",
                      &S::modelReaderTimeoutSeconds, "seconds")},
        {"model_reader_path",
         pathSetting("the model reader executable (empty: the one beside brivanta)", &S::modelReaderPath)},
        {"model_texture_bytes", countSetting("decoded bytes of one model's textures; past them the rest are "
                                             "left out",
                                             &S::modelTextureBytes, "bytes")},
        {"decimal_separator",
         separatorSetting("the device culture's decimal separator, \".\" or \",\"", &S::decimalSeparator)},
        {"tile_host", textSetting("the map tile service's host (and port)", &S::tileHost)},
        {"walking_directions_token",
         secretSetting("the walking-directions service's public access token", &S::walkingDirectionsToken)},
        {"directions_key", secretSetting("the directions service's key", &S::directionsKey)},
        {"directions_base", textSetting("the directions service's JSON endpoint", &S::directionsBase)},
        {"walking_directions_base",
         textSetting("the walking-directions service's endpoint, before \"/lng,lat;lng,lat\"",
                     &S::walkingDirectionsBase)},
        {"video_short_link_domain",
         textSetting("the video site's short-link domain, a host name", &S::videoShortLinkDomain)},
        {"log_lines", countSetting("debug log lines the console keeps for `log`", &S::logLines, "lines")},
        {"log_bytes",
         countSetting("bytes of text the console's kept log lines may hold in all", &S::logBytes, "bytes")},
        {"reply_element_limit",
         countSetting("array elements a GPS contents, routes, route points or directions reply may make "
                      "records of; a directions or walking-directions reply with more is not read",
                      &S::replyElementLimit, "elements")},
        {"tag_limit", countSetting("tags a tag reply may add; the rest are left out", &S::tagLimit, "tags")},
        {"metadata_file_limit", countSetting("bytes of a file the console's `recognise` reads",
                                             &S::metadataFileLimitBytes, "bytes")},
        {"console_line_limit",
         countSetting("bytes a console line may hold, at least metadata_file_limit; a longer one is refused",
                      &S::consoleLineLimitBytes, "bytes")},
        {"gpx_file_limit",
         countSetting("bytes of a GPX file the console's `gpx` reads", &S::gpxFileLimitBytes, "bytes")},
        {"gpx_max_points", countSetting("points a GPX track may hold", &S::gpxMaxPoints, "points")},
        {"gpx_max_span",
         countSetting("seconds the points of a GPX track may span", &S::gpxMaxSpanSeconds, "seconds")},
        {"gallery_dir",
         pathSetting("the device's picture gallery, its albums as sub-folders", &S::galleryFolder)},
        {"max_texture_size",
         countSetting("the largest texture side; larger pictures and model textures are scaled down",
                      &S::maxTextureSize, "pixels")},
        {"jpeg_max_scans",
         countSetting("scans a progressive JPEG picture (downloaded or from the gallery) may "
                      "hold; one with more is refused",
                      &S::jpegMaxScans, "scans")},
        {"camera_image", pathSetting("a PNG or JPEG picture shown under the UI as the camera's still image "
                                     "(empty: plain grey)",
                                     &S::cameraImage)},
    };
    return table;
}

// The pointer leads into the static table, so it stays valid after the return; null means that no
// row has the key. Keys match exactly, case included.
const Setting* findSetting(const std::string& key) {
    const auto& table = settingTable();
    const auto found =
        std::find_if(table.begin(), table.end(), [&key](const auto& s) { return s.first == key; });
    return found == table.end() ? nullptr : &found->second;
}

// The single way in for a key and its text, whether from the file or from --set. The key goes in
// front of the reader's error, so `tag_limit` with the value 0 gives: setting "tag_limit" is not a
// positive number of tags: 0.
text::Result<void> applySetting(const std::string& key, const std::string& value, AppSettings& settings) {
    const Setting* setting = findSetting(key);
    if (!setting) return text::failure("unknown setting \"" + key + "\"");
    if (auto read = setting->read(settings, value); !read)
        return text::failure("setting \"" + key + "\" " + read.error());
    return {};
}

// Bad lines are reported with the file's name in front, while the good lines around them still
// take effect. An unreadable file adds one error and leaves the settings as they were.
void readSettingsFile(const std::filesystem::path& file, CommandLine& line) {
    std::string text;
    if (auto read = files::readFile(file, text); !read) {
        line.errors.push_back("cannot read the settings file " + file.string() + ": " + read.error());
        return;
    }
    for (auto& error : applySettingsText(text, line.settings))
        line.errors.push_back(file.string() + ": " + error);
}

// Used by both the command line and the help text, so the folder that --help prints is the one a
// run falls back on.
std::filesystem::path defaultPrivateDataFolder(const std::filesystem::path& appDataFolder) {
    return appDataFolder / "private";
}

// The flags here and the list of known flags in parseCommandLine are kept by hand, so a new flag
// has to go into both.
constexpr const char* kFlagUsage =
    "usage: brivanta [--api URL] [--assets URL] [--data-dir DIR] [--config FILE] [--set KEY=VALUE]...\n"
    "                [--script FILE] [--help]\n"
    "  --api URL        the web API base (setting api_base)\n"
    "  --assets URL     the asset store base (setting asset_base)\n"
    "  --data-dir DIR   the app-private data folder (setting data_dir)\n"
    "  --config FILE    the settings file\n"
    "  --set KEY=VALUE  any setting below, over the settings file; may be given more than once\n"
    "  --script FILE    runs the commands of FILE instead of reading them from the prompt\n"
    "  --help           prints this and leaves\n";

}  // namespace

std::filesystem::path defaultAppDataFolder() {
    // A variable that is set but empty counts as unset; otherwise the result would be a path
    // relative to the working directory.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::filesystem::path(xdg) / "brivanta";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local/share/brivanta";
    // With neither variable, the folder depends on where the program was started.
    return std::filesystem::current_path() / "brivanta-data";
}

// Resolved when asked for, not stored by parseCommandLine, so an empty galleryFolder keeps its
// meaning of "the default" in the settings.
std::filesystem::path galleryFolderOf(const AppSettings& settings) {
    return settings.galleryFolder.empty() ? settings.appDataFolder / "gallery" : settings.galleryFolder;
}

// Each line stands alone: a bad one adds an error and the next is still read. When a key comes
// twice, the later line wins. Keys that the text does not name keep the values they came in with.
std::vector<std::string> applySettingsText(const std::string& text, AppSettings& settings) {
    std::vector<std::string> errors;
    int number = 0;
    for (const auto& rawLine : text::split(text, '\n')) {
        // Counted before blank lines and comments are skipped, so the number in an error is the
        // line's place in the file, starting at 1.
        ++number;
        const std::string line = text::trim(rawLine);
        // Only a "#" that opens the trimmed line makes a comment; one further on stays part of the
        // value.
        if (line.empty() || line.front() == '#') continue;
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos) {
            errors.push_back("line " + std::to_string(number) + " has no \"=\"");
            continue;
        }
        if (auto applied = applySetting(text::trim(line.substr(0, equals)),
                                        text::trim(line.substr(equals + 1)), settings);
            !applied)
            errors.push_back("line " + std::to_string(number) + ": " + applied.error());
    }
    return errors;
}

// Reads the arguments in one pass but applies nothing until the pass is over, because the settings
// file must come first wherever --config stands. The order is then defaults, file, --set, named
// flags, each overriding the one before. Errors do not stop the work, so the settings returned
// beside them are filled in only as far as the valid input allows.
CommandLine parseCommandLine(int argc, const char* const* argv) {
    CommandLine line;
    // Set before the settings file is looked for, since "brivanta.ini" is sought in this folder.
    line.settings.appDataFolder = defaultAppDataFolder();
    // One value for each named flag, so a repeated flag keeps its last value; the --set arguments
    // are held apart, in order, because all of them count.
    std::map<std::string, std::string> flags;
    std::vector<std::string> sets;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--help") {
            line.help = true;
            continue;
        }
        static const char* const known[] = {"--api",    "--assets", "--data-dir",
                                            "--config", "--set",    "--script"};
        if (std::find(std::begin(known), std::end(known), flag) == std::end(known)) {
            line.errors.push_back("unknown flag \"" + flag + "\"");
            continue;
        }
        // The flag is the last argument, so there is nothing left to read.
        if (i + 1 >= argc) {
            line.errors.push_back("the flag " + flag + " needs a value");
            break;
        }
        if (flag == "--set") {
            sets.emplace_back(argv[++i]);
        } else {
            // The next argument is taken as the value whatever it looks like: in "--api --help",
            // the text "--help" becomes the API base and no help is asked for.
            flags[flag] = argv[++i];
        }
    }
    // Help needs no settings file, so a missing or faulty one cannot add errors to it.
    if (line.help) return line;
    // A file named by --config replaces the default one instead of adding to it. It must be
    // readable, or an error is recorded; the default file may simply be absent.
    if (flags.contains("--config")) {
        readSettingsFile(flags["--config"], line);
    } else if (const auto beside = line.settings.appDataFolder / "brivanta.ini";
               std::filesystem::exists(beside)) {
        readSettingsFile(beside, line);
    }
    // Applied in the order given, so the later of two --set arguments for one key wins.
    for (const std::string& set : sets) {
        const std::size_t equals = set.find('=');
        if (equals == std::string::npos) {
            line.errors.push_back("--set takes KEY=VALUE, not \"" + set + "\"");
            continue;
        }
        // Unlike in the file, nothing is trimmed here: "--set tag_limit=5" works, while a space
        // before the 5 becomes part of the value and the number is refused.
        if (auto applied = applySetting(set.substr(0, equals), set.substr(equals + 1), line.settings);
            !applied)
            line.errors.push_back("--set: " + applied.error());
    }
    // Written last, so "--api A --set api_base=B" gives A, whichever comes first on the command
    // line.
    if (flags.contains("--api")) line.settings.apiBase = flags["--api"];
    if (flags.contains("--assets")) line.settings.assetBase = flags["--assets"];
    if (flags.contains("--data-dir")) line.settings.privateDataFolder = flags["--data-dir"];
    if (flags.contains("--script")) line.script = flags["--script"];
    // Only now is it known whether the file, --set or --data-dir named a folder; an empty value
    // from any of them also ends in the default.
    if (line.settings.privateDataFolder.empty())
        line.settings.privateDataFolder = defaultPrivateDataFolder(line.settings.appDataFolder);
    return line;
}

// Starts from fresh defaults, not from the settings of this run, so the output does not depend on
// a settings file or on other flags.
std::string usageText() {
    AppSettings defaults;
    defaults.appDataFolder = defaultAppDataFolder();
    defaults.privateDataFolder = defaultPrivateDataFolder(defaults.appDataFolder);
    // The fields that are empty by default but stand for a folder are filled in, so the help shows
    // real paths instead of blanks.
    defaults.galleryFolder = galleryFolderOf(defaults);
    std::string usage = kFlagUsage;
    usage +=
        "\nSettings file: --config FILE, or " + (defaults.appDataFolder / "brivanta.ini").string() +
        " when it exists.\nOne \"key = value\" a line; \"#\" starts a comment; flags override the file.\n"
        "The settings, with their defaults:\n";
    // Each default goes through its row's show function, which is what keeps the secrets masked
    // here.
    for (const auto& [key, setting] : settingTable())
        usage += "  " + key + " = " + setting.show(defaults) + "\n      " + setting.meaning + '\n';
    return usage;
}

// An empty result means that no check failed. All checks run even after one fails, so the user
// sees every reason at once.
std::vector<std::string> checkSettings(const AppSettings& settings) {
    std::vector<std::string> errors;
    // The message is kept as it comes, without a prefix, because each check is handed the
    // setting's key for its wording.
    const auto keep = [&errors](const text::Result<void>& check) {
        if (!check) errors.push_back(check.error());
    };
    keep(shell::checkBaseUrl("api_base", settings.apiBase));
    keep(shell::checkBaseUrl("asset_base", settings.assetBase));
    keep(shell::checkBaseUrl("model_service_base", settings.modelServiceBase));
    keep(shell::checkBaseUrl("directions_base", settings.directionsBase));
    keep(shell::checkBaseUrl("walking_directions_base", settings.walkingDirectionsBase));
    keep(shell::checkDomain("model_service_domain", settings.modelServiceDomain));
    keep(shell::checkDomain("video_short_link_domain", settings.videoShortLinkDomain));
    // Equal limits pass. The defaults are 2 MiB against 1 MiB; raising only metadata_file_limit to
    // 3000000 exceeds the line limit of 2097152 and is reported, since a metadata line of the
    // allowed size could then be too long for the console.
    if (settings.consoleLineLimitBytes < settings.metadataFileLimitBytes)
        errors.push_back("The setting \"console_line_limit\" (" +
                         std::to_string(settings.consoleLineLimitBytes) +
                         ") must be at least metadata_file_limit (" +
                         std::to_string(settings.metadataFileLimitBytes) + ")");
    return errors;
}

}  // namespace app
