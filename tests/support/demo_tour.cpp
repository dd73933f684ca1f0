/*
 * Prepares the demo tour for one server: it copies each target text with "{base}" filled in, then
 * returns the script with its target folder redirected to those copies.
 */
#include "support/demo_tour.h"

#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {
namespace {

const std::filesystem::path kDemo = std::filesystem::path(BRIVANTA_SOURCE_DIR) / "data" / "demo";

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // The search resumes after the inserted text, so a `to` that contains `from` is not replaced
    // again. `from` must not be empty, as it would match at every step and never end.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

std::string demoTourFor(const std::string& base, const std::filesystem::path& targets) {
    std::filesystem::create_directories(targets);
    for (const auto& entry : std::filesystem::directory_iterator(kDemo / "targets"))
        std::ofstream(targets / entry.path().filename()) << replaced(readText(entry.path()), "{base}", base);
    return replaced(readText(kDemo / "tour.script"), "build/default/run-data/targets/",
                    targets.string() + "/");
}

}  // namespace testsupport
