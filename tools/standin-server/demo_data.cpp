#include "demo_data.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <stdexcept>

#include "password_hash.h"
#include "shell/message_keys.h"
#include "static_files.h"

namespace standin {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

[[noreturn]] void fail(const std::string& where, const std::string& what) {
    throw std::runtime_error("demo data: " + where + ": " + what);
}

std::string readFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        fail(file.string(), "cannot be read");
    }
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

json readJson(const fs::path& file) {
    try {
        return json::parse(readFile(file));
    } catch (const json::parse_error& error) {
        fail(file.string(), error.what());
    }
}

const json& member(const json& object, const std::string& key, const std::string& where) {
    if (!object.is_object() || !object.contains(key)) {
        fail(where, "missing \"" + key + "\"");
    }
    return object.at(key);
}

std::string text(const json& object, const std::string& key, const std::string& where) {
    const json& value = member(object, key, where);
    if (!value.is_string()) {
        fail(where, "\"" + key + "\" is not a text");
    }
    return value.get<std::string>();
}

std::string nonEmptyText(const json& object, const std::string& key, const std::string& where) {
    std::string value = text(object, key, where);
    if (value.empty()) {
        fail(where, "\"" + key + "\" is empty");
    }
    return value;
}

int integer(const json& object, const std::string& key, const std::string& where) {
    const json& value = member(object, key, where);
    if (!value.is_number_integer()) {
        fail(where, "\"" + key + "\" is not an integer");
    }
    return value.get<int>();
}

bool boolean(const json& object, const std::string& key, const std::string& where) {
    const json& value = member(object, key, where);
    if (!value.is_boolean()) {
        fail(where, "\"" + key + "\" is not true or false");
    }
    return value.get<bool>();
}

const json& array(const json& value, const std::string& where) {
    if (!value.is_array()) {
        fail(where, "not a JSON array");
    }
    return value;
}

std::string position(const std::string& file, std::size_t index) {
    return file + ": entry " + std::to_string(index + 1);
}

// A text sent in a "|"-separated reply must not hold the separator.
void checkListItem(const std::string& value, const std::string& where) {
    if (value.find('|') != std::string::npos) {
        fail(where, "\"" + value + "\" holds a \"|\"");
    }
}

Content readContent(const json& entry, const fs::path& dir, const std::string& where) {
    Content content;
    content.tipo = text(entry, "tipo", where);
    if (!isContentType(content.tipo)) {
        fail(where, "unknown content type \"" + content.tipo + "\"");
    }
    content.descripcion = text(entry, "descripcion", where);
    checkListItem(content.descripcion, where);
    content.item =
        content.tipo == "texto" ? nonEmptyText(entry, "text", where) : nonEmptyText(entry, "url", where);
    if (content.tipo != "texto" && content.item.starts_with("/") &&
        resolveUpload(dir, content.item).status != UploadLookup::Status::found) {
        fail(where, "\"" + content.item + "\" is not a published file of the demo folder");
    }
    return content;
}

std::vector<Poi> readPois(const fs::path& dir) {
    const std::string file = (dir / "pois.json").string();
    std::vector<Poi> pois;
    std::set<std::string> names;
    const json root = readJson(file);
    for (const json& entry : array(root, file)) {
        std::string where = position(file, pois.size());
        Poi poi;
        poi.name = nonEmptyText(entry, "name", where);
        poi.latitud = text(entry, "latitud", where);
        poi.longitud = text(entry, "longitud", where);
        if (!isDecimal(poi.latitud) || !isDecimal(poi.longitud)) {
            fail(where, "\"latitud\" and \"longitud\" must be decimal texts");
        }
        if (!names.insert(poi.name).second) {
            fail(where, "the name \"" + poi.name + "\" is used twice");
        }
        const json& contents = array(member(entry, "contenidos", where), where + ": \"contenidos\"");
        for (const json& item : contents) {
            poi.contents.push_back(
                readContent(item, dir, where + ": content " + std::to_string(poi.contents.size() + 1)));
        }
        pois.push_back(std::move(poi));
    }
    return pois;
}

bool hasPoi(const std::vector<Poi>& pois, const std::string& name) {
    return std::any_of(pois.begin(), pois.end(), [&](const Poi& poi) { return poi.name == name; });
}

std::vector<Route> readRoutes(const fs::path& dir, const std::vector<Poi>& pois) {
    const std::string file = (dir / "routes.json").string();
    std::vector<Route> routes;
    std::set<int> ids;
    const json root = readJson(file);
    for (const json& entry : array(root, file)) {
        std::string where = position(file, routes.size());
        Route route;
        route.id = integer(entry, "id", where);
        route.nombre = nonEmptyText(entry, "nombre", where);
        route.optimizar = boolean(entry, "optimizar", where);
        route.transporte = text(entry, "transporte", where);
        route.creador = text(entry, "creador", where);
        if (!ids.insert(route.id).second) {
            fail(where, "the id " + std::to_string(route.id) + " is used twice");
        }
        for (const json& item : array(member(entry, "puntos", where), where + ": \"puntos\"")) {
            std::string pointWhere = where + ": point " + std::to_string(route.points.size() + 1);
            RoutePoint point;
            point.id = integer(item, "id", pointWhere);
            const json& order = member(item, "ordenRuta", pointWhere);
            if (!order.is_number()) {
                fail(pointWhere, "\"ordenRuta\" is not a number");
            }
            point.ordenRuta = order.get<double>();
            point.poi = text(item, "poi", pointWhere);
            if (!hasPoi(pois, point.poi)) {
                fail(pointWhere, "no POI is named \"" + point.poi + "\"");
            }
            point.incluirPuntoRuta = boolean(item, "incluirPuntoRuta", pointWhere);
            route.points.push_back(std::move(point));
        }
        routes.push_back(std::move(route));
    }
    return routes;
}

std::vector<User> readUsers(const fs::path& dir) {
    const std::string file = (dir / "users.json").string();
    std::vector<User> users;
    const json root = readJson(file);
    for (const json& entry : array(root, file)) {
        std::string where = position(file, users.size());
        User user{nonEmptyText(entry, "email", where), text(entry, "name", where),
                  text(entry, "lastname", where), text(entry, "passwordHash", where)};
        if (!isPasswordHash(user.passwordHash)) {
            fail(where, "\"passwordHash\" is not of the form sha256:<32 hex digits>:<64 hex digits>");
        }
        users.push_back(std::move(user));
    }
    return users;
}

std::vector<Target> readTargets(const fs::path& dir, const std::vector<Poi>& pois) {
    const std::string file = (dir / "targets.json").string();
    std::vector<Target> targets;
    const json root = readJson(file);
    for (const json& entry : array(root, file)) {
        std::string where = position(file, targets.size());
        Target target{nonEmptyText(entry, "name", where), text(entry, "poi", where)};
        if (!hasPoi(pois, target.poi)) {
            fail(where, "no POI is named \"" + target.poi + "\"");
        }
        targets.push_back(std::move(target));
    }
    return targets;
}

TagsByLanguage readTagList(const json& root, const std::string& key, const std::string& file) {
    const json& byLanguage = member(root, key, file);
    TagsByLanguage tags;
    for (const Language& language : kLanguages) {
        std::string where = file + ": \"" + key + "\": \"" + language + "\"";
        for (const json& tag : array(member(byLanguage, language, file + ": \"" + key + "\""), where)) {
            if (!tag.is_string() || tag.get<std::string>().empty()) {
                fail(where, "a tag is not a non-empty text");
            }
            tags[language].push_back(tag.get<std::string>());
        }
    }
    return tags;
}

RepliesByLanguage readReplies(const fs::path& dir) {
    const std::string file = (dir / "replies.json").string();
    const json root = readJson(file);
    RepliesByLanguage replies;
    for (const Language& language : kLanguages) {
        const json& texts = member(root, language, file);
        std::string where = file + ": \"" + language + "\"";
        for (const std::string& key : kReplyKeys) {
            std::string value = nonEmptyText(texts, key, where);
            checkListItem(value, where + ": \"" + key + "\"");
            replies[language][key] = std::move(value);
        }
    }
    return replies;
}

ModelAccount readModelAccount(const fs::path& dir) {
    const std::string file = (dir / "model-service-account.json").string();
    const json root = readJson(file);
    ModelAccount account{nonEmptyText(root, "email", file), nonEmptyText(root, "password", file)};
    checkListItem(account.email, file);
    return account;
}

bool isUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        std::size_t length = lead < 0x80           ? 1
                             : (lead >> 5) == 0x6  ? 2
                             : (lead >> 4) == 0xe  ? 3
                             : (lead >> 3) == 0x1e ? 4
                                                   : 0;
        if (length == 0 || i + length > text.size()) {
            return false;
        }
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) {
                return false;
            }
        }
        i += length;
    }
    return true;
}

// A messages file as the app reads it: UTF-8, LF line ends, one "key:text" per line with no second colon
// (the app would cut the text there), every key once, and exactly the keys the app looks up.
void checkMessagesFile(const fs::path& file) {
    const std::string where = file.string();
    const std::string content = readFile(file);
    if (!isUtf8(content)) {
        fail(where, "not UTF-8");
    }
    if (content.find('\r') != std::string::npos) {
        fail(where, "line ends must be LF only");
    }
    std::set<std::string, std::less<>> keys;
    std::istringstream lines(content);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number) {
        auto colon = line.find(':');
        std::string lineWhere = where + ": line " + std::to_string(number);
        if (colon == std::string::npos || colon == 0) {
            fail(lineWhere, "not of the form key:text");
        }
        if (line.find(':', colon + 1) != std::string::npos) {
            fail(lineWhere, "a text cannot hold a colon");
        }
        if (!keys.insert(line.substr(0, colon)).second) {
            fail(lineWhere, "the key \"" + line.substr(0, colon) + "\" occurs twice");
        }
    }
    for (const std::string_view key : shell::kMessageKeys) {
        if (!keys.contains(key)) {
            fail(where, "the key \"" + std::string(key) + "\" is missing");
        }
    }
    if (keys.size() != shell::kMessageKeys.size()) {
        fail(where, "holds a key that the app does not look up");
    }
}

}  // namespace

bool isContentType(const std::string& word) {
    return std::find(kContentTypes.begin(), kContentTypes.end(), word) != kContentTypes.end();
}

bool isDecimal(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    auto [stop, error] = std::from_chars(text.data(), end, value);
    return error == std::errc() && stop == end && std::isfinite(value);
}

DemoData loadDemoData(const fs::path& dir) {
    if (!fs::is_directory(dir)) {
        fail(dir.string(), "not a folder");
    }
    DemoData data;
    data.users = readUsers(dir);
    data.pois = readPois(dir);
    data.routes = readRoutes(dir, data.pois);
    data.targets = readTargets(dir, data.pois);
    const std::string tagsFile = (dir / "tags.json").string();
    const json tags = readJson(tagsFile);
    data.poiTags = readTagList(tags, "poi", tagsFile);
    data.contentTags = readTagList(tags, "contenido", tagsFile);
    data.replies = readReplies(dir);
    data.modelAccount = readModelAccount(dir);
    for (const Language& language : kLanguages) {
        checkMessagesFile(dir / "idiomas" / (language + ".txt"));
    }
    return data;
}

}  // namespace standin
