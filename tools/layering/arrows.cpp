#include "layering.h"

namespace layering {

// Platform folders know no app folder. The engine knows only text and files; the services container
// knows every platform folder, and no other platform folder knows it: each adapter is handed the one
// service it uses (the media players their HTTP client at creation, the map's location service and the
// AR layer the device's location source through the engine), so that the container, which holds the
// model loader, which decodes its textures with media, closes no circle. Every other platform folder
// keeps the arrows it has, plus text. The model loader decodes textures with media; the model service
// client downloads over net and imports through the model loader. The directions client asks over net and
// reads its replies with json. The AR route guide asks the walking-directions service over net. The
// gallery reads and writes its pictures through media and files.
// App folders: shell on the platform, the player on the shell, the screens on the player; app on all.
const std::vector<Arrows>& allowedArrows() {
    static const std::vector<Arrows> arrows = {
        {"platform/text", {}},
        {"platform/files", {"platform/text"}},
        {"platform/json", {"platform/text"}},
        {"platform/net", {"platform/text"}},
        {"platform/browser", {"platform/net", "platform/text"}},
        {"platform/engine", {"platform/text", "platform/files"}},
        {"platform/ui", {"platform/engine", "platform/text"}},
        {"platform/recognition", {"platform/engine", "platform/ui", "platform/text"}},
        {"platform/media",
         {"platform/engine", "platform/ui", "platform/net", "platform/browser", "platform/text"}},
        {"platform/models", {"platform/engine", "platform/media", "platform/text", "platform/files"}},
        {"platform/modelservice",
         {"platform/net", "platform/models", "platform/engine", "platform/json", "platform/text"}},
        {"platform/directions", {"platform/net", "platform/json", "platform/text"}},
        {"platform/gallery", {"platform/engine", "platform/media", "platform/text", "platform/files"}},
        {"platform/location", {"platform/engine", "platform/ui", "platform/text", "platform/files"}},
        {"platform/map", {"platform/engine", "platform/ui", "platform/location", "platform/text"}},
        {"platform/ar",
         {"platform/engine", "platform/ui", "platform/location", "platform/net", "platform/json",
          "platform/text"}},
        {"platform/services", {"platform"}},
        {"shell", {"platform"}},
        {"player", {"platform", "shell"}},
        {"recognition", {"platform", "shell", "player"}},
        {"gps", {"platform", "shell", "player"}},
        {"authoring", {"platform", "shell"}},
        {"app", {"platform", "shell", "player", "recognition", "gps", "authoring"}},
    };
    return arrows;
}

}  // namespace layering
