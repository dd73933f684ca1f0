#include <iostream>

#include "app/app.h"
#include "shell/scene.h"

int main(int argc, char** argv) {
    const app::CommandLine line = app::parseCommandLine(argc, argv);
    auto errors = line.errors;
    for (auto& error : app::checkSettings(line.settings)) errors.push_back(error);
    if (!errors.empty()) {
        for (const auto& error : errors) std::cerr << "brivanta: " << error << "\n";
        return 2;
    }
    auto engine = app::createEngine(line.settings);
    engine->loadSceneNow(shell::kLoginScene);
    engine->tick(1.0 / 30);
    return 0;
}
