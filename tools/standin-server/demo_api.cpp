/*
 * Answers form commands from demo data held in memory. server, queries, forgotPassword and
 * createPoi take the mutex and do the work or pass it to a handler, which relies on the lock being
 * held and takes none itself. Refusals meant for the user travel as status 200 with a message text
 * from the data; 400 is kept for unknown commands and malformed requests. Registrations and new
 * POIs are appended to the same data, so later requests see them.
 */
#include "demo_api.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

#include "password_hash.h"
#include "platform/text/strings.h"
#include "poi_form.h"

namespace standin {
namespace {

using Json = nlohmann::ordered_json;

// Lets field return a reference even when the name is absent.
const std::string kNoValue;

// An absent field and an empty one look the same here; callers that must tell them apart ask
// form.contains. The reference is good only as long as the form.
const std::string& field(const Form& form, const std::string& name) {
    auto found = form.find(name);
    return found == form.end() ? kNoValue : found->second;
}

bool hasCommand(const Form& form, const std::string& name, const std::string& value) {
    auto found = form.find(name);
    return found != form.end() && found->second == value;
}

// An absent or unlisted language falls back to Spanish, so the at() lookups by language never see
// arbitrary text from a request.
Language language(const Form& form) {
    const std::string& lang = field(form, "lang");
    return std::find(kLanguages.begin(), kLanguages.end(), lang) != kLanguages.end() ? lang : "es";
}

using text::isBlank;

bool looksLikeEmail(const std::string& email) {
    // Taken as unsigned char, the bytes of non-ASCII letters are above 0x7f and pass; a signed
    // char would make them negative and count them as blanks.
    if (std::any_of(email.begin(), email.end(), [](unsigned char c) { return c <= ' ' || c == 0x7f; })) {
        return false;
    }
    auto at = email.find('@');
    if (at == 0 || at == std::string::npos || email.find('@', at + 1) != std::string::npos) {
        return false;
    }
    std::string domain = email.substr(at + 1);
    auto dot = domain.find('.');
    return dot != std::string::npos && dot != 0 && domain.back() != '.' &&
           domain.find("..") == std::string::npos;
}

// The name less its last character, a whole UTF-8 sequence.
std::string withoutLastCharacter(const std::string& name) {
    std::size_t end = name.size();
    // Steps back over continuation bytes (10xxxxxx), then the return drops the lead byte. In "Peñ"
    // the last letter is C3 B1: B1 is skipped, C3 dropped, and "Pe" remains. An empty name stays
    // empty.
    while (end > 0 && (static_cast<unsigned char>(name[end - 1]) & 0xc0) == 0x80) {
        --end;
    }
    return name.substr(0, end == 0 ? 0 : end - 1);
}

// Two items give "a|b", one has no bar, and none gives an empty text.
std::string joined(const std::vector<std::string>& items) {
    std::string text;
    for (std::size_t i = 0; i < items.size(); ++i) {
        text += (i == 0 ? "" : "|") + items[i];
    }
    return text;
}

Reply json(const Json& value) {
    // Invalid UTF-8, which a form may have put into the data, is replaced in the output; the
    // default handler would make dump throw. The -1 keeps the JSON on one line.
    return {200, value.dump(-1, ' ', false, Json::error_handler_t::replace),
            "application/json; charset=utf-8"};
}

Reply unknown(const std::string& what) {
    return {400, what + "\n"};
}

Reply tagList(const TagsByLanguage& tags, const Form& form) {
    Json rows = Json::array();
    for (const std::string& name : tags.at(language(form))) {
        rows.push_back({{"nombre", name}});
    }
    return json(rows);
}

std::string latLng(const Poi& poi) {
    return poi.latitud + "," + poi.longitud;
}

// Whole route orders go out as integers ("2", not "2.0"), as the data file writes them.
Json routeOrder(double order) {
    // 2.0 goes out as 2 and 2.5 stays 2.5. The bound keeps the cast well within the range of long
    // long.
    if (std::floor(order) == order && std::abs(order) < 1e9) {
        return static_cast<long long>(order);
    }
    return order;
}

}  // namespace

DemoApi::DemoApi(DemoData data) : data_(std::move(data)) {}

// absolute puts this address before item paths when it answers, so a change applies to the next
// reply and no stored content needs rewriting.
void DemoApi::setBaseUrl(std::string baseUrl) {
    std::lock_guard lock(mutex_);
    baseUrl_ = std::move(baseUrl);
}

Reply DemoApi::server(const Form& form) {
    std::lock_guard lock(mutex_);
    // Login is tried first, so a form carrying both commands logs in.
    if (hasCommand(form, "login_user", "login")) {
        return login(form);
    }
    if (hasCommand(form, "reg_user", "register")) {
        return registerUser(form);
    }
    return unknown("unknown command");
}

Reply DemoApi::forgotPassword(const Form& form) {
    std::lock_guard lock(mutex_);
    // Only a missing field is a bad request; an empty address is looked up like any other and
    // normally gets the reminderUnknown message.
    if (!form.contains("email")) {
        return unknown("missing email");
    }
    return {200, findUser(field(form, "email")) ? "success" : message(language(form), "reminderUnknown")};
}

Reply DemoApi::queries(const Form& form) {
    using Handler = Reply (DemoApi::*)(const Form&) const;
    struct Command {
        const char* name;
        const char* value;
        Handler handler;
    };
    // Each row pairs a field name with the exact value it must carry, which is not always the name
    // again: "obtenerRutas" goes with "rutas". The first matching row wins. Handlers are const
    // members, so a query cannot change the data; a new query needs a handler and a row here.
    static const Command commands[] = {
        {"obtenerTagsPOI", "obtenerTagsPOI", &DemoApi::poiTags},
        {"obtenerTagsContenido", "obtenerTagsContenido", &DemoApi::contentTags},
        {"obtenerGPSContenidos", "obtenerGPSContenidos", &DemoApi::gpsContents},
        {"obtenerRutas", "rutas", &DemoApi::routes},
        {"obtenerOrdenRuta2", "ordenRuta", &DemoApi::routePoints},
        {"obtenerDescripcionContenidosNombre", "consulta", &DemoApi::descriptions},
        {"obtenerCredencialesSketchfab", "credenciales", &DemoApi::modelAccount},
    };
    std::lock_guard lock(mutex_);
    for (const Command& command : commands) {
        if (hasCommand(form, command.name, command.value)) {
            return (this->*command.handler)(form);
        }
    }
    return unknown("unknown command");
}

// Checks run in a fixed order and the first failure is the only one reported, unlike registerUser,
// which collects them. The POI is stored after the last check, so a refused form changes nothing.
Reply DemoApi::createPoi(const Form& form) {
    std::lock_guard lock(mutex_);
    if (!hasCommand(form, "crearPuntoInteres", "crearPuntoInteres")) {
        return unknown("unknown command");
    }
    // The creation command carries no language: its messages are Spanish, like the screen that sends it.
    const Language spanish = "es";
    Poi poi{field(form, "targetname"), field(form, "latMap"), field(form, "lngMap"), {}};
    // One coordinate is enough to count as a position; the absent one is then checked as an empty
    // text. Only when both are missing does the POI go to "0", "0".
    const bool hasPosition = form.contains("latMap") || form.contains("lngMap");
    if (isBlank(poi.name)) {
        return {200, message(spanish, "poiNameRequired")};
    }
    if (isBlank(field(form, "email"))) {
        return {200, message(spanish, "poiCreatorRequired")};
    }
    // Routes and targets refer to a POI by name, and findPoi returns the first match, so a second
    // one of that name could not be reached.
    if (findPoi(poi.name)) {
        return {200, message(spanish, "poiNameTaken")};
    }
    if (!hasPosition) {
        poi.latitud = poi.longitud = "0";
    } else if (!isDecimal(poi.latitud) || !isDecimal(poi.longitud)) {
        return {200, message(spanish, "poiPositionInvalid")};
    }
    auto contents = parseContenidos(field(form, "contenidos"));
    if (!contents) {
        return {200, message(spanish, "poiContentsInvalid")};
    }
    poi.contents = std::move(*contents);
    // Growing the vector may move its elements, so no pointer from findPoi may be kept across this
    // call.
    data_.pois.push_back(std::move(poi));
    return {200, "ok"};
}

Reply DemoApi::login(const Form& form) const {
    const Language lang = language(form);
    const std::string& email = field(form, "email");
    const std::string& password = field(form, "password");
    std::vector<std::string> messages;
    if (isBlank(email)) {
        messages.push_back(message(lang, "emailRequired"));
    }
    if (isBlank(password)) {
        messages.push_back(message(lang, "passwordRequired"));
    }
    // The account is looked up only when both fields are filled in. Two blank fields give two
    // messages joined by a bar.
    if (messages.empty()) {
        const User* user = findUser(email);
        if (user && verifyPassword(password, user->passwordHash)) {
            return {200, "login_correcto"};
        }
        // An unknown address and a wrong password get the same message.
        messages.push_back(message(lang, "loginFailed"));
    }
    return {200, joined(messages)};
}

Reply DemoApi::registerUser(const Form& form) {
    const Language lang = language(form);
    // The hash stays empty until every check has passed.
    User user{field(form, "email"), field(form, "name"), field(form, "lastname"), {}};
    const std::string& password = field(form, "password_1");
    const std::string& confirmation = field(form, "password_2");
    std::vector<std::string> messages;
    if (isBlank(user.name) || isBlank(user.lastname) || isBlank(user.email) || isBlank(password) ||
        isBlank(confirmation)) {
        messages.push_back(message(lang, "fieldsRequired"));
    }
    if (password != confirmation) {
        messages.push_back(message(lang, "passwordsDiffer"));
    }
    // A blank address is already covered by fieldsRequired and gets no emailInvalid as well. An
    // address that fails the form check is not looked up, so emailInvalid and emailTaken never
    // come together.
    if (!isBlank(user.email) && !looksLikeEmail(user.email)) {
        messages.push_back(message(lang, "emailInvalid"));
    } else if (findUser(user.email)) {
        messages.push_back(message(lang, "emailTaken"));
    }
    if (!messages.empty()) {
        // The client drops the reply's last character before reading the messages.
        return {200, joined(messages) + "|"};
    }
    user.passwordHash = hashPassword(password);
    data_.users.push_back(std::move(user));
    return {200, "registro_correcto"};
}

Reply DemoApi::gpsContents(const Form&) const {
    Json rows = Json::array();
    for (const Poi& poi : data_.pois) {
        // One row for each content, with the POI's name and position repeated: a POI with three
        // contents gives three rows, and one with none does not appear.
        for (const Content& content : poi.contents) {
            rows.push_back({{"name", poi.name},
                            {"descripcion", content.descripcion},
                            {"url", absolute(content)},
                            {"tipo_contenido", content.tipo},
                            {"latitud", poi.latitud},
                            {"longitud", poi.longitud}});
        }
    }
    return json(rows);
}

Reply DemoApi::routes(const Form&) const {
    Json rows = Json::array();
    // Points are left out of these rows; the client gets them from routePoints with the id given
    // here.
    for (const Route& route : data_.routes) {
        rows.push_back({{"id", route.id},
                        {"nombre", route.nombre},
                        {"optimizar", route.optimizar},
                        {"transporte", route.transporte},
                        {"creador", route.creador}});
    }
    return json(rows);
}

Reply DemoApi::routePoints(const Form& form) const {
    const std::string& text = field(form, "id");
    int id = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id);
    // The whole text must be a number: an empty id or one too large for int sets the error, and
    // "12x" stops before the end. A well-formed id that no route has is no error and gives an
    // empty array.
    if (error != std::errc() || end != text.data() + text.size()) {
        return unknown("bad route id");
    }
    Json rows = Json::array();
    auto route =
        std::find_if(data_.routes.begin(), data_.routes.end(), [&](const Route& r) { return r.id == id; });
    if (route != data_.routes.end()) {
        // The findPoi result is dereferenced, so the name in every route point must belong to a
        // POI in the data.
        for (const RoutePoint& point : route->points) {
            rows.push_back({{"id", point.id},
                            {"ordenRuta", routeOrder(point.ordenRuta)},
                            {"latLng", latLng(*findPoi(point.poi))},
                            {"nombrePunto", point.poi},
                            {"incluirPuntoRuta", point.incluirPuntoRuta}});
        }
    }
    return json(rows);
}

Reply DemoApi::poiTags(const Form& form) const {
    return tagList(data_.poiTags, form);
}

Reply DemoApi::contentTags(const Form& form) const {
    return tagList(data_.contentTags, form);
}

Reply DemoApi::descriptions(const Form& form) const {
    const Poi* poi = findDescribedPoi(field(form, "name"));
    if (!poi) {
        // The same empty reply comes back when the POI exists but has no content of the requested
        // type.
        return {200, ""};
    }
    const std::string& tipo = field(form, "tipo");
    std::vector<std::string> texts;
    for (const Content& content : poi->contents) {
        if (content.tipo == tipo) {
            texts.push_back(content.descripcion);
        }
    }
    return {200, joined(texts)};
}

Reply DemoApi::modelAccount(const Form& form) const {
    const ModelAccount& account = data_.modelAccount;
    if (field(form, "email") != account.email) {
        return {200, "no existe"};
    }
    return {200, account.email + "|" + account.password};
}

// at() throws for a missing entry, so the data must hold each key used here in every language that
// language() can return.
const std::string& DemoApi::message(const Language& lang, const std::string& key) const {
    return data_.replies.at(lang).at(key);
}

// Compares the address exactly, upper and lower case included. The pointer is good until
// data_.users grows.
const User* DemoApi::findUser(const std::string& email) const {
    auto found =
        std::find_if(data_.users.begin(), data_.users.end(), [&](const User& u) { return u.email == email; });
    return found == data_.users.end() ? nullptr : &*found;
}

const Poi* DemoApi::findPoi(const std::string& name) const {
    auto found =
        std::find_if(data_.pois.begin(), data_.pois.end(), [&](const Poi& p) { return p.name == name; });
    return found == data_.pois.end() ? nullptr : &*found;
}

// The recognition screen sends a target's name less its last character, the GPS screen a POI's name as it
// is: an entry (POI or target) matches by its exact name first, then by its name so shortened.
const Poi* DemoApi::findDescribedPoi(const std::string& name) const {
    // Exact names are tried over all POIs and targets before any shortened one. With "Torres"
    // listed ahead of "Torre", a request for "Torre" finds the second, though the first shortens
    // to the same text.
    for (bool shortened : {false, true}) {
        auto matches = [&](const std::string& entry) {
            return (shortened ? withoutLastCharacter(entry) : entry) == name;
        };
        for (const Poi& poi : data_.pois) {
            if (matches(poi.name)) {
                return &poi;
            }
        }
        for (const Target& target : data_.targets) {
            if (matches(target.name)) {
                // A target only leads to its POI by name. If no POI has that name the search ends
                // with null, and descriptions answers with an empty text.
                return findPoi(target.poi);
            }
        }
    }
    return nullptr;
}

std::string DemoApi::absolute(const Content& content) const {
    // A "/img/a.jpg" gets the base address in front. Content of type "texto" is left alone even if
    // it starts with a slash, and so is an item that does not start with one.
    if (content.tipo != "texto" && content.item.starts_with("/")) {
        return baseUrl_ + content.item;
    }
    return content.item;
}

}  // namespace standin
