#include "app/screen_commands.h"

#include <fstream>
#include <sstream>

#include "platform/recognition/cloud_recognition.h"
#include "platform/text/strings.h"
#include "shell/main.h"

namespace app {
namespace {

template <class T>
T& sceneComponent(const Driver& driver, const char* what) {
    T* found = driver.engine().activeScene()->findComponent<T>();
    if (!found) throw DriverError("this screen has no " + std::string(what));
    return *found;
}

// The metadata from a file, or with "-" from the next input lines up to a line holding only ".".
std::string readMetadataText(const Driver& driver, const std::string& source) {
    if (source == "-") {
        std::string text;
        bool first = true;
        while (auto line = driver.nextLine()) {
            if (*line == ".") return text;
            text += (first ? "" : "\n") + *line;
            first = false;
        }
        throw DriverError("the metadata ended without a line holding only \".\"");
    }
    std::ifstream in(driver.resolveFile(source), std::ios::binary);
    if (!in) throw DriverError("cannot read the metadata file " + Driver::quoted(source));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The console stands in for the recognition service, so "${ASSETS}" in the metadata names the asset base.
std::string readMetadata(const Driver& driver, const std::string& source) {
    return text::replaceAll(readMetadataText(driver, source), "${ASSETS}", shell::Main::dominioArchivos);
}

void recognise(Driver& driver, Arguments& arguments) {
    const std::string name = arguments.word("NAME");
    const std::string source = arguments.lastPath();
    auto& cloud = sceneComponent<reco::CloudRecoBehaviour>(driver, "cloud recognition");
    const std::string metadata = readMetadata(driver, source);
    if (!cloud.deliver({"target-" + name, name, metadata, 1})) {
        driver.out() << "recognition is off: the reset switches it on\n";
        return;
    }
    driver.frame();
}

void track(Driver& driver, Arguments& arguments) {
    const std::string state = arguments.word("found|lost");
    arguments.end();
    if (state != "found" && state != "lost")
        throw DriverError("track takes found or lost, not " + Driver::quoted(state));
    auto& target = sceneComponent<reco::ImageTargetBehaviour>(driver, "image target");
    if (!target.tracking()) throw DriverError("no target is tracked: recognise one first");
    target.setStatus(state == "found" ? reco::TrackingStatus::Tracked : reco::TrackingStatus::NoPose);
    driver.frame();
}

void dpi(Driver& driver, Arguments& arguments) {
    const float density = arguments.number("N");
    arguments.end();
    if (density < 0) throw DriverError("a pixel density cannot be negative");
    driver.engine().screen().dpi = density;
}

}  // namespace

void addScreenCommands(Driver& driver) {
    driver.addCommand("recognise",
                      {"recognise NAME FILE|-",
                       "a cloud result for the target NAME with the metadata text of FILE, or of the "
                       "next lines up to a line holding only \".\"; ${ASSETS} in it stands for the asset "
                       "base; a relative FILE lies beside the script",
                       recognise});
    driver.addCommand("track", {"track found|lost", "reports the tracked target as found or lost", track});
    driver.addCommand("dpi",
                      {"dpi N", "sets the screen's pixel density (0: unknown) for screens opened next", dpi});
}

}  // namespace app
