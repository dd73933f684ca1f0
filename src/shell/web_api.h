#pragma once

#include <optional>
#include <string>

#include "platform/net/form.h"

// The app's web API: form posts to four scripts under the API base, each naming a command and carrying
// a few fields in a fixed order.
namespace shell::api {

inline constexpr const char* kServerScript = "/server.php";
inline constexpr const char* kForgotPasswordScript = "/forgot-password.php";
inline constexpr const char* kQueriesScript = "/RidezSQL.php";
inline constexpr const char* kCreatePoiScript = "/crear-punto-interes-validacion.php";

// The keys under which the JSON replies' bare arrays are read.
inline constexpr const char* kTagsKey = "tags";
inline constexpr const char* kGpsKey = "gps";
inline constexpr const char* kRoutesKey = "rutas";
inline constexpr const char* kRoutePointsKey = "ordenRutas";

struct Command {
    std::string path;
    net::Form form;

    // The API base followed directly by the script's path.
    std::string url() const;
};

Command login(const std::string& email, const std::string& password, const std::string& lang);
Command registration(const std::string& name, const std::string& lastname, const std::string& email,
                     const std::string& password1, const std::string& password2, const std::string& lang);
Command passwordReminder(const std::string& email, const std::string& lang);
Command poiTags(const std::string& lang);
Command contentTags(const std::string& lang);
// The fields of a POI creation; an optional field that holds nothing is left out of the post.
struct PoiCreation {
    std::string targetname{};
    std::string email{};
    std::optional<std::string> base64{};  // the AR images, joined with "|"
    bool editable = false;
    bool activo = false;
    std::optional<std::string> tags{};        // joined with ","
    std::optional<std::string> contenidos{};  // joined with "||"
    std::optional<std::string> latMap{};
    std::optional<std::string> lngMap{};
};
// The creation's fields in the order the server reads them; "editable" and "activo" go as "True" when set.
// The texts are moved into the form.
Command createPoi(PoiCreation poi);
Command gpsContents();
Command routes();
Command routePoints(int routeId);
Command descriptions(const std::string& name, const std::string& tipo);
Command modelServiceAccount(const std::string& email);

}  // namespace shell::api
