/*
 * Turns typed arguments into form posts for the server's scripts. Each function picks a script
 * path and lists its fields, command() copies them into a form in that order, and url() joins the
 * path to the API base when the request is sent. Nothing here touches the network or checks a
 * value.
 */
#include "shell/web_api.h"

#include "shell/main.h"

namespace shell::api {
namespace {

Command command(const char* path, std::initializer_list<std::pair<const char*, std::string>> fields) {
    Command result{path, {}};
    for (const auto& [name, value] : fields) result.form.add(name, value);
    return result;
}

}  // namespace

std::string Command::url() const {
    return Main::dominio + path;
}

Command login(const std::string& email, const std::string& password, const std::string& lang) {
    // Login and registration share one script; the field "login_user" or "reg_user" tells them
    // apart.
    return command(kServerScript,
                   {{"email", email}, {"password", password}, {"login_user", "login"}, {"lang", lang}});
}

Command registration(const std::string& name, const std::string& lastname, const std::string& email,
                     const std::string& password1, const std::string& password2, const std::string& lang) {
    return command(kServerScript, {{"reg_user", "register"},
                                   {"name", name},
                                   {"lastname", lastname},
                                   {"email", email},
                                   {"password_1", password1},
                                   {"password_2", password2},
                                   {"lang", lang}});
}

Command passwordReminder(const std::string& email, const std::string& lang) {
    return command(kForgotPasswordScript, {{"email", email}, {"lang", lang}});
}

Command poiTags(const std::string& lang) {
    return command(kQueriesScript, {{"obtenerTagsPOI", "obtenerTagsPOI"}, {"lang", lang}});
}

Command contentTags(const std::string& lang) {
    return command(kQueriesScript, {{"obtenerTagsContenido", "obtenerTagsContenido"}, {"lang", lang}});
}

// The record comes by value so that its optional texts, the images above all, can be moved into
// the form without another copy.
Command createPoi(PoiCreation poi) {
    Command creation = command(
        kCreatePoiScript,
        {{"crearPuntoInteres", "crearPuntoInteres"}, {"targetname", poi.targetname}, {"email", poi.email}});
    net::Form& form = creation.form;
    // The test is whether the optional is engaged, not whether its text is empty: an engaged "" is
    // posted as an empty field, while nullopt adds no field.
    if (poi.base64) form.add("base64", std::move(*poi.base64));
    // A false flag is left out of the form; "False" is not sent.
    if (poi.editable) form.add("editable", "True");
    if (poi.activo) form.add("activo", "True");
    if (poi.tags) form.add("tags", std::move(*poi.tags));
    if (poi.contenidos) form.add("contenidos", std::move(*poi.contenidos));
    if (poi.latMap) form.add("latMap", std::move(*poi.latMap));
    if (poi.lngMap) form.add("lngMap", std::move(*poi.lngMap));
    return creation;
}

Command gpsContents() {
    return command(kQueriesScript, {{"obtenerGPSContenidos", "obtenerGPSContenidos"}});
}

Command routes() {
    return command(kQueriesScript, {{"obtenerRutas", "rutas"}});
}

Command routePoints(int routeId) {
    // The id travels as decimal text, so 7 is posted as "7".
    return command(kQueriesScript, {{"obtenerOrdenRuta2", "ordenRuta"}, {"id", std::to_string(routeId)}});
}

Command descriptions(const std::string& name, const std::string& tipo) {
    return command(kQueriesScript,
                   {{"obtenerDescripcionContenidosNombre", "consulta"}, {"name", name}, {"tipo", tipo}});
}

Command modelServiceAccount(const std::string& email) {
    return command(kQueriesScript, {{"obtenerCredencialesSketchfab", "credenciales"}, {"email", email}});
}

}  // namespace shell::api
