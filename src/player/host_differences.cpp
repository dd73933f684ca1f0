#include "player/host_differences.h"

namespace player {

HostDifferences recognitionHost() {
    HostDifferences host;
    host.shortenNameInQuery = true;
    host.dropdownHeaderPrefix = "Seleccionar contenido ";
    host.logModelServiceUrl = true;
    host.logImportCompletion = true;
    return host;
}

HostDifferences gpsHost() {
    HostDifferences host;
    host.resetBeforeMenu = true;
    host.dropdownHeaderPrefix = "Seleccionar ";
    host.labelledQueryLog = true;
    host.logHasContents = true;
    host.plainVideoOnPlay = true;
    host.videoSiteDebug = true;
    host.placeModelInFrontOfCamera = true;
    host.fileModelScale = 10;
    return host;
}

}  // namespace player
