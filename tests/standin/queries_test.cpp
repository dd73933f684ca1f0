// The queries of "/RidezSQL.php", POI creation and unknown commands over loopback.

#include <map>
#include <regex>
#include <set>

#include "platform/text/strings.h"
#include "standin_fixture.h"

namespace standin::testing {
namespace {

using nlohmann::json;

// The content types the server may return. They are matched by exact case, so "Imagen" is not one
// of them.
const std::vector<std::string> kTypes = {"audio", "imagen", "video", "modelo", "web", "texto", "pdf"};

// Wraps the form posts shared by the tests. A command is picked by a field name together with its
// value, such as "obtenerRutas" with "rutas", so both must be kept exactly as written.
class QueriesTest : public StandinTest {
  protected:
    json gpsRows() { return postJson("/RidezSQL.php", {{"obtenerGPSContenidos", "obtenerGPSContenidos"}}); }

    // Returns the raw body: the descriptions joined by bars, or an empty string when nothing
    // matches.
    std::string descriptions(const std::string& name, const std::string& tipo) {
        return post("/RidezSQL.php",
                    {{"obtenerDescripcionContenidosNombre", "consulta"}, {"name", name}, {"tipo", tipo}});
    }

    json routePoints(const std::string& id) {
        return postJson("/RidezSQL.php", {{"obtenerOrdenRuta2", "ordenRuta"}, {"id", id}});
    }

    // Adds the marker field that the script needs to the caller's fields. Params is a multimap, so
    // a field given twice is sent twice and does not replace the first.
    std::string createPoi(const httplib::Params& fields) {
        httplib::Params form = {{"crearPuntoInteres", "crearPuntoInteres"}};
        form.insert(fields.begin(), fields.end());
        return post("/crear-punto-interes-validacion.php", form);
    }
};

// Checks for exactly these keys: equal size and each key present leave no room for an extra one.
// An ASSERT here ends only this helper, and the calling test goes on.
void expectKeys(const json& object, const std::map<std::string, json::value_t>& keys,
                const std::string& what) {
    ASSERT_TRUE(object.is_object()) << what;
    EXPECT_EQ(object.size(), keys.size()) << what << ": " << object.dump();
    for (const auto& [key, type] : keys) {
        ASSERT_TRUE(object.contains(key)) << what << ": no \"" << key << "\" in " << object.dump();
        // Integers read back as unsigned when positive; both are the record's integer.
        json::value_t actual = object.at(key).type();
        if (actual == json::value_t::number_unsigned) {
            actual = json::value_t::number_integer;
        }
        EXPECT_EQ(actual, type) << what << ": \"" << key << "\" in " << object.dump();
    }
}

TEST_F(QueriesTest, TagListsAreArraysOfNamesInTheRequestsLanguage) {
    const json tags = demoJson("tags.json");
    struct Case {
        std::string command;
        std::string tagsKey;
        std::string lang;
        std::string dataLang;
    };
    // The last case sends an empty language and expects the Spanish list, which is the default.
    const std::vector<Case> cases = {
        {"obtenerTagsPOI", "poi", "es", "es"},
        {"obtenerTagsPOI", "poi", "cat", "cat"},
        {"obtenerTagsContenido", "contenido", "en", "en"},
        {"obtenerTagsContenido", "contenido", "", "es"},
    };
    for (const Case& c : cases) {
        json reply = postJson("/RidezSQL.php", {{c.command, c.command}, {"lang", c.lang}});
        ASSERT_TRUE(reply.is_array()) << c.command;
        std::vector<std::string> names;
        for (const json& tag : reply) {
            expectKeys(tag, {{"nombre", json::value_t::string}}, c.command);
            names.push_back(tag.at("nombre"));
        }
        // Compares vectors, so the tags must come in the order of the data file, not merely as the
        // same set.
        EXPECT_EQ(names, tags.at(c.tagsKey).at(c.dataLang).get<std::vector<std::string>>())
            << c.command << " " << c.lang;
    }
}

TEST_F(QueriesTest, GpsRowsCarryTextFieldsAndServedAbsoluteMediaUrls) {
    const json rows = gpsRows();
    ASSERT_TRUE(rows.is_array());
    ASSERT_FALSE(rows.empty());
    std::vector<std::string> poiOrder;
    for (const json& row : rows) {
        expectKeys(row,
                   {{"name", json::value_t::string},
                    {"descripcion", json::value_t::string},
                    {"url", json::value_t::string},
                    {"tipo_contenido", json::value_t::string},
                    {"latitud", json::value_t::string},
                    {"longitud", json::value_t::string}},
                   "GPS row");
        const std::string type = row.at("tipo_contenido");
        EXPECT_NE(std::find(kTypes.begin(), kTypes.end(), type), kTypes.end()) << type;
        const std::string url = row.at("url");
        // A "texto" row holds the text itself in "url", so there is nothing to fetch. The other
        // types must point into the media folder.
        if (type != "texto") {
            ASSERT_TRUE(url.starts_with(base() + "/uploads/media/")) << url;
            // Cuts off the server's base to leave the path, so the request goes through the
            // fixture's client.
            auto media = get(url.substr(base().size()));
            ASSERT_TRUE(media);
            EXPECT_EQ(media->status, 200) << url;
        }
        // Records a name only when it changes from the row before. Rows A, A, B, A give the list
        // A, B, A: three entries against two distinct names, which the size check below catches.
        if (poiOrder.empty() || poiOrder.back() != row.at("name")) {
            poiOrder.push_back(row.at("name"));
        }
    }
    // One block of adjacent rows per POI, or the client would make two groups of it.
    std::set<std::string> distinct(poiOrder.begin(), poiOrder.end());
    EXPECT_EQ(distinct.size(), poiOrder.size());
    std::vector<std::string> dataNames;
    for (const json& poi : demoJson("pois.json")) {
        dataNames.push_back(poi.at("name"));
    }
    // Equality with the data file also means that each POI has at least one row, and that a POI
    // created earlier on the same server would fail the test.
    EXPECT_EQ(poiOrder, dataNames);
}

TEST_F(QueriesTest, DescriptionsListEachPoisItemsOfATypeInTheGpsRowsOrder) {
    // Groups the descriptions by name and type in row order. Two "imagen" rows of one POI become
    // one entry with two texts, which the server must return joined by a bar in that order.
    std::map<std::pair<std::string, std::string>, std::vector<std::string>> expected;
    std::set<std::string> names;
    for (const json& row : gpsRows()) {
        expected[{row.at("name"), row.at("tipo_contenido")}].push_back(row.at("descripcion"));
        names.insert(row.at("name"));
    }
    for (const std::string& name : names) {
        // Asks for every pair of name and type, including those without rows, where the reply must
        // be empty and not an error.
        for (const std::string& type : kTypes) {
            auto found = expected.find({name, type});
            std::string reply = descriptions(name, type);
            if (found == expected.end()) {
                EXPECT_EQ(reply, "") << name << " " << type;
            } else {
                // Splitting at the bar works only while no description in the demo data holds one.
                EXPECT_EQ(text::split(reply, '|'), found->second) << name << " " << type;
            }
        }
    }
}

TEST_F(QueriesTest, DescriptionsAcceptTheNameLessItsLastCharacter) {
    struct Case {
        const char* label;
        std::string name;
        std::string tipo;
        std::string expected;
    };
    // The lookup takes a name with its last character missing, but not with two missing: "Sagrada
    // Famili" matches and "Sagrada Famil" does not. The character is counted as a letter and not
    // as a byte, so "Casa Batll" stands for a name ending in a two-byte letter. The unknown name
    // relies on no such POI having been created on the server before.
    const std::vector<Case> cases = {
        {"POI name", "Sagrada Familia", "imagen", "Fachada del Nacimiento|Vista desde la plaza"},
        {"POI name shortened", "Sagrada Famili", "imagen", "Fachada del Nacimiento|Vista desde la plaza"},
        {"shortened by a two-byte letter", "Casa Batll", "modelo", "Maqueta de la casa"},
        {"target name shortened", "Sagrada Familia", "pdf",
         "Gu\xC3\xAD"
         "a del templo"},
        {"target of another name", "Pedrera fachada", "texto", "La azotea|El nombre"},
        {"shortened twice", "Sagrada Famil", "imagen", ""},
        {"type without items", "Sagrada Familia", "video", ""},
        {"unknown type", "Sagrada Familia", "Imagen", ""},
        {"unknown name",
         "Park G\xC3\xBC"
         "ell",
         "imagen", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(descriptions(c.name, c.tipo), c.expected) << c.label;
    }
}

TEST_F(QueriesTest, RoutesAndTheirPointsCarryTheRecordsKeys) {
    // Keeps one position per POI in the "latitude,longitude" form of a route point, so that the
    // two can be compared as text.
    std::map<std::string, std::string> poiPositions;
    for (const json& row : gpsRows()) {
        poiPositions[row.at("name")] =
            row.at("latitud").get<std::string>() + "," + row.at("longitud").get<std::string>();
    }
    const json routes = postJson("/RidezSQL.php", {{"obtenerRutas", "rutas"}});
    ASSERT_TRUE(routes.is_array());
    ASSERT_EQ(routes.size(), 2u);
    // regex_match must cover the whole text: two decimals with optional minus signs, one comma and
    // no space. "41.4145,2.1527" passes, "41.4145, 2.1527" does not.
    const std::regex latLng(R"(-?\d+(\.\d+)?,-?\d+(\.\d+)?)");
    for (const json& route : routes) {
        expectKeys(route,
                   {{"id", json::value_t::number_integer},
                    {"nombre", json::value_t::string},
                    {"optimizar", json::value_t::boolean},
                    {"transporte", json::value_t::string},
                    {"creador", json::value_t::string}},
                   "route");
        const json points = routePoints(std::to_string(route.at("id").get<int>()));
        ASSERT_TRUE(points.is_array());
        EXPECT_GE(points.size(), 3u);
        for (const json& point : points) {
            expectKeys(
                point,
                {{"id", json::value_t::number_integer},
                 {"ordenRuta", point.at("ordenRuta").is_number_float() ? json::value_t::number_float
                                                                       : json::value_t::number_integer},
                 {"latLng", json::value_t::string},
                 {"nombrePunto", json::value_t::string},
                 {"incluirPuntoRuta", json::value_t::boolean}},
                "route point");
            const std::string position = point.at("latLng");
            EXPECT_TRUE(std::regex_match(position, latLng)) << position;
            // For a name without a GPS row, operator[] yields an empty string, which differs from
            // the position and so fails.
            EXPECT_EQ(poiPositions[point.at("nombrePunto")], position) << "a point stands on its GPS POI";
        }
    }
    // An unknown id is an empty list, but one that is not wholly a number is a bad request: "1x"
    // must not be read as 1.
    EXPECT_EQ(routePoints("999"), json::array());
    EXPECT_EQ(postRaw("/RidezSQL.php", {{"obtenerOrdenRuta2", "ordenRuta"}, {"id", "1x"}})->status, 400);
}

TEST_F(QueriesTest, ModelServiceAccountIsServedOnlyForItsAddress) {
    const json account = demoJson("model-service-account.json");
    const std::string email = account.at("email");
    // The address is the whole key to the account. Another one, even that of the demo creator used
    // below, gets the same answer as an empty one.
    auto ask = [&](const std::string& address) {
        return post("/RidezSQL.php", {{"obtenerCredencialesSketchfab", "credenciales"}, {"email", address}});
    };
    EXPECT_EQ(ask(email), email + "|" + account.at("password").get<std::string>());
    EXPECT_EQ(ask("demo@brivanta.test"), "no existe");
    EXPECT_EQ(ask(""), "no existe");
}

TEST_F(QueriesTest, CreatedPoiIsListedWithItsContents) {
    // The literal is split because a hex escape takes in all hex digits that follow: without the
    // break, the "e" of "ell" would become part of \xBC.
    const std::string name =
        "Park G\xC3\xBC"
        "ell";
    // Items are separated by "||" and their fields by "|". The first has a tag after its type. The
    // second is "Dragón", then the text "Hola|adiós", then "texto", so the type has to be found
    // behind the extra bar. The third starts with a bar, meaning an empty description, which puts
    // three bars in a row after "texto".
    EXPECT_EQ(createPoi({{"targetname", name},
                         {"email", "demo@brivanta.test"},
                         {"editable", "True"},
                         {"tags", "arte,historia"},
                         {"contenidos",
                          "Entrada|/uploads/media/photo.jpg|imagen|arte||Dragón|Hola|adiós|texto||"
                          "|http://example.test/a.mp3|audio"},
                         {"latMap", "41.4145"},
                         {"lngMap", "2.1527"}}),
              "ok");
    std::vector<json> rows;
    for (const json& row : gpsRows()) {
        if (row.at("name") == name) {
            rows.push_back(row);
        }
    }
    ASSERT_EQ(rows.size(), 3u);
    // A path on this server comes back absolute, with the base in front, while an address that is
    // already absolute is returned unchanged below.
    EXPECT_EQ(rows[0].at("url"), base() + "/uploads/media/photo.jpg");
    EXPECT_EQ(rows[0].at("tipo_contenido"), "imagen");
    EXPECT_EQ(rows[1].at("url"), "Hola|adiós") << "a text item may hold a bar";
    EXPECT_EQ(rows[2].at("url"), "http://example.test/a.mp3");
    EXPECT_EQ(rows[2].at("descripcion"), "");
    EXPECT_EQ(rows[0].at("latitud"), "41.4145");
    EXPECT_EQ(rows[0].at("longitud"), "2.1527");
    EXPECT_EQ(descriptions(name, "texto"), "Dragón");
    // The rule of the missing last character holds for created POIs too.
    EXPECT_EQ(descriptions("Park G\xC3\xBC"
                           "el",
                           "imagen"),
              "Entrada");
}

TEST_F(QueriesTest, PoiCreationRefusalsAreMessages) {
    struct Case {
        const char* label;
        httplib::Params fields;
        std::string replyKey;
    };
    // Each case breaks one rule. A name of only a space counts as missing, a latitude needs its
    // longitude, a decimal comma is refused, "sonido" is no known type, and a separator at the end
    // leaves an item without content.
    const std::vector<Case> cases = {
        {"no name", {{"targetname", " "}, {"email", "demo@brivanta.test"}}, "poiNameRequired"},
        {"no creator", {{"targetname", "Parc de la Ciutadella"}, {"email", ""}}, "poiCreatorRequired"},
        {"name taken", {{"targetname", "La Pedrera"}, {"email", "demo@brivanta.test"}}, "poiNameTaken"},
        {"one coordinate",
         {{"targetname", "Parc de la Ciutadella"}, {"email", "demo@brivanta.test"}, {"latMap", "41.38"}},
         "poiPositionInvalid"},
        {"coordinate with a comma",
         {{"targetname", "Parc de la Ciutadella"},
          {"email", "demo@brivanta.test"},
          {"latMap", "41,38"},
          {"lngMap", "2.18"}},
         "poiPositionInvalid"},
        {"content without a type",
         {{"targetname", "Parc de la Ciutadella"},
          {"email", "demo@brivanta.test"},
          {"contenidos", "a|b|sonido"}},
         "poiContentsInvalid"},
        {"trailing separator",
         {{"targetname", "Parc de la Ciutadella"},
          {"email", "demo@brivanta.test"},
          {"contenidos", "a|b|web||"}},
         "poiContentsInvalid"},
    };
    for (const Case& c : cases) {
        // The requests name no language, so the message is expected in Spanish.
        EXPECT_EQ(createPoi(c.fields), reply("es", c.replyKey)) << c.label;
    }
    // Asks for "web" because the trailing separator case has a valid item of that type, which
    // would show up if the POI were stored before its contents were fully checked.
    EXPECT_EQ(descriptions("Parc de la Ciutadella", "web"), "") << "no refused POI is stored";
}

// "||audio" is one item with an empty description and an empty address, although its first two
// bars look like the separator between items. Without coordinates the position is listed as "0".
TEST_F(QueriesTest, PoiWithEmptyContentAndNoPositionIsAccepted) {
    EXPECT_EQ(createPoi({{"targetname", "Mercat de la Boqueria"},
                         {"email", "demo@brivanta.test"},
                         {"contenidos", "||audio"}}),
              "ok");
    // Without this flag the test would pass when the POI is missing from the rows, as the checks
    // in the loop would never run.
    bool listed = false;
    for (const json& row : gpsRows()) {
        if (row.at("name") == "Mercat de la Boqueria") {
            listed = true;
            EXPECT_EQ(row.at("tipo_contenido"), "audio");
            EXPECT_EQ(row.at("url"), "");
            EXPECT_EQ(row.at("latitud"), "0");
        }
    }
    EXPECT_TRUE(listed);
}

TEST_F(QueriesTest, UnknownCommandsAndScriptsAre400) {
    struct Case {
        std::string path;
        httplib::Params form;
    };
    // A known field with another value, an unknown field, scripts called without their marker
    // field and an unknown script are all refused alike. The fifth case shows why createPoi adds
    // its marker.
    const std::vector<Case> cases = {
        {"/RidezSQL.php", {{"obtenerRutas", "otras"}}},
        {"/RidezSQL.php", {{"borrarTodo", "borrarTodo"}}},
        {"/server.php", {{"login_user", "logout"}, {"email", "demo@brivanta.test"}}},
        {"/forgot-password.php", {{"lang", "es"}}},
        {"/crear-punto-interes-validacion.php", {{"targetname", "x"}, {"email", "demo@brivanta.test"}}},
        {"/admin.php", {{"obtenerRutas", "rutas"}}},
    };
    for (const Case& c : cases) {
        auto result = postRaw(c.path, c.form);
        ASSERT_TRUE(result) << c.path;
        EXPECT_EQ(result->status, 400) << c.path;
        EXPECT_FALSE(result->body.empty()) << c.path;
    }
}

}  // namespace
}  // namespace standin::testing
