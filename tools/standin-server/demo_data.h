#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace standin {

// One content item of a POI. `item` is a URL (relative ones start with "/" and are served by the stand-in
// itself) or, for the type "texto", the text to show.
struct Content {
    std::string tipo;
    std::string descripcion;
    std::string item;
};

struct Poi {
    std::string name;
    std::string latitud;  // decimal text with "." as it goes out in the GPS rows
    std::string longitud;
    std::vector<Content> contents;
};

struct RoutePoint {
    int id = 0;
    double ordenRuta = 0;
    std::string poi;  // name of the POI the point stands on; its position gives the point's "latLng"
    bool incluirPuntoRuta = false;
};

struct Route {
    int id = 0;
    std::string nombre;
    bool optimizar = false;
    std::string transporte;
    std::string creador;
    std::vector<RoutePoint> points;
};

struct User {
    std::string email;
    std::string name;
    std::string lastname;
    std::string passwordHash;  // see password_hash.h
};

// An image target of the recognition service; its descriptions are those of the POI it shows.
struct Target {
    std::string name;
    std::string poi;
};

// The account of the 3D-model hosting service that the app asks for; the client needs the password in clear.
struct ModelAccount {
    std::string email;
    std::string password;
};

using Language = std::string;
using TagsByLanguage = std::map<Language, std::vector<std::string>>;
using RepliesByLanguage = std::map<Language, std::map<std::string, std::string>>;

struct DemoData {
    std::vector<User> users;
    std::vector<Poi> pois;
    std::vector<Route> routes;
    std::vector<Target> targets;
    TagsByLanguage poiTags;
    TagsByLanguage contentTags;
    RepliesByLanguage replies;
    ModelAccount modelAccount;
};

inline const std::vector<Language> kLanguages = {"es", "en", "cat"};
inline const std::vector<std::string> kContentTypes = {"audio", "imagen", "video", "modelo",
                                                       "web",   "texto",  "pdf"};

// Keys of every reply text the stand-in writes itself; each language of replies.json holds all of them.
inline const std::vector<std::string> kReplyKeys = {
    "emailRequired",   "passwordRequired",   "loginFailed",       "fieldsRequired",  "emailInvalid",
    "passwordsDiffer", "emailTaken",         "reminderUnknown",   "poiNameRequired", "poiCreatorRequired",
    "poiNameTaken",    "poiPositionInvalid", "poiContentsInvalid"};

bool isContentType(const std::string& word);

// True when `text` is a finite number in the invariant form: "." as decimal separator, an optional "-" and
// exponent, nothing around it.
bool isDecimal(const std::string& text);

// Reads and checks every file of the demo folder (see data/demo/README.md): the JSON files, the three
// messages files and the media that relative URLs name. Throws std::runtime_error naming the file and the
// fault.
DemoData loadDemoData(const std::filesystem::path& dir);

}  // namespace standin
