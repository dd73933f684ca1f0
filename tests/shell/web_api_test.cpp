/*
 * Checks the functions that build the web requests, without sending anything. Each one returns a
 * Command with a path and a form, which are compared with the expected path and the expected
 * fields in order. A last test joins a path to the base address set through Main::initialise.
 */
#include "shell/web_api.h"

#include <gtest/gtest.h>

#include "shell/main.h"

namespace shell::api {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

// Copies the form into a list of pairs, so that the comparison notices a changed order or a
// repeated field as well as a wrong value.
Fields fieldsOf(const Command& command) {
    Fields fields;
    for (const auto& field : command.form.fields()) fields.emplace_back(field.name, field.value);
    return fields;
}

// The command is built together with the parameter list, before any test body runs. Building one
// must therefore not depend on the addresses that WebApiUrlTest sets; these matter only once url()
// is called.
struct EndpointCase {
    const char* name;
    Command command;
    std::string path;
    Fields fields;
};

class WebApiTest : public ::testing::TestWithParam<EndpointCase> {};

TEST_P(WebApiTest, EachCommandPostsItsFieldsInOrder) {
    EXPECT_EQ(GetParam().command.path, GetParam().path);
    EXPECT_EQ(fieldsOf(GetParam().command), GetParam().fields);
}

// Values pass through unchanged: an empty password or language is still sent as an empty field,
// and the blank before the reminder's address stays. createPoi differs, because members left at
// their defaults are left out of the form, so the short case sends three fields and the whole one
// sends ten. Flags that are set travel as "True", and the route number 42 as the text "42".
INSTANTIATE_TEST_SUITE_P(
    Endpoints, WebApiTest,
    ::testing::Values(
        EndpointCase{
            "login",
            login("ana@example.org", "", "en"),
            "/server.php",
            {{"email", "ana@example.org"}, {"password", ""}, {"login_user", "login"}, {"lang", "en"}}},
        EndpointCase{"registration",
                     registration("Ana", "Puig", "a@b.c", "x", "y", "cat"),
                     "/server.php",
                     {{"reg_user", "register"},
                      {"name", "Ana"},
                      {"lastname", "Puig"},
                      {"email", "a@b.c"},
                      {"password_1", "x"},
                      {"password_2", "y"},
                      {"lang", "cat"}}},
        EndpointCase{"reminder",
                     passwordReminder(" a@b.c", ""),
                     "/forgot-password.php",
                     {{"email", " a@b.c"}, {"lang", ""}}},
        EndpointCase{"poi_tags",
                     poiTags("es"),
                     "/RidezSQL.php",
                     {{"obtenerTagsPOI", "obtenerTagsPOI"}, {"lang", "es"}}},
        EndpointCase{"content_tags",
                     contentTags("es"),
                     "/RidezSQL.php",
                     {{"obtenerTagsContenido", "obtenerTagsContenido"}, {"lang", "es"}}},
        EndpointCase{"create_poi",
                     createPoi({.targetname = "Casa Batlló", .email = "ana@example.org"}),
                     "/crear-punto-interes-validacion.php",
                     {{"crearPuntoInteres", "crearPuntoInteres"},
                      {"targetname", "Casa Batlló"},
                      {"email", "ana@example.org"}}},
        EndpointCase{
            "create_poi_whole",
            createPoi({"Casa", "ana@example.org", "QUJD|REVG", true, true, "arte", "a|u|web", "41.5", "2.1"}),
            "/crear-punto-interes-validacion.php",
            {{"crearPuntoInteres", "crearPuntoInteres"},
             {"targetname", "Casa"},
             {"email", "ana@example.org"},
             {"base64", "QUJD|REVG"},
             {"editable", "True"},
             {"activo", "True"},
             {"tags", "arte"},
             {"contenidos", "a|u|web"},
             {"latMap", "41.5"},
             {"lngMap", "2.1"}}},
        EndpointCase{"gps_contents",
                     gpsContents(),
                     "/RidezSQL.php",
                     {{"obtenerGPSContenidos", "obtenerGPSContenidos"}}},
        EndpointCase{"routes", routes(), "/RidezSQL.php", {{"obtenerRutas", "rutas"}}},
        EndpointCase{"route_points",
                     routePoints(42),
                     "/RidezSQL.php",
                     {{"obtenerOrdenRuta2", "ordenRuta"}, {"id", "42"}}},
        EndpointCase{
            "descriptions",
            descriptions("Casa Batlló", "audio"),
            "/RidezSQL.php",
            {{"obtenerDescripcionContenidosNombre", "consulta"}, {"name", "Casa Batlló"}, {"tipo", "audio"}}},
        EndpointCase{"model_service_account",
                     modelServiceAccount("models@brivanta.test"),
                     "/RidezSQL.php",
                     {{"obtenerCredencialesSketchfab", "credenciales"}, {"email", "models@brivanta.test"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The path brings its own leading slash, so the base address is given without one at its end;
// nothing is added or removed between the two. Of the three addresses, the first is the one used
// here. Main::initialise changes state that outlives this test.
TEST(WebApiUrlTest, ThePathFollowsTheBaseDirectly) {
    Main::initialise({"https://api.brivanta.example", "https://files.brivanta.example/uploads", ""});
    EXPECT_EQ(routes().url(), "https://api.brivanta.example/RidezSQL.php");
}

}  // namespace
}  // namespace shell::api
