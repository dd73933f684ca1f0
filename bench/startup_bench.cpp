// The front end's start to the translated login screen (engine made, login scene loaded, first frame,
// which fetches the messages file) against the stand-in server in this process, beside a baseline of one
// blocking GET of the same messages file through a new HTTP client. Then the peak memory of the process
// after the demo tour played through the Driver.

#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "app/app.h"
#include "app/console.h"
#include "app/driver.h"
#include "app/screen_commands.h"
#include "platform/net/http_client.h"
#include "ratio.h"
#include "shell/scene.h"
#include "standin_server.h"
#include "support/app_harness.h"

namespace {

const std::filesystem::path kSourceDir = std::filesystem::path(__FILE__).parent_path().parent_path();

standin::StandinServer& standinServer() {
    static standin::StandinServer server({.dataDir = (kSourceDir / "data" / "demo").string()});
    return server;
}

std::string base() {
    return "http://127.0.0.1:" + std::to_string(standinServer().port());
}

app::AppSettings settingsIn(const std::filesystem::path& folder) {
    app::AppSettings settings;
    settings.apiBase = base();
    settings.assetBase = base() + "/uploads";
    settings.webSite = base() + "/";
    settings.appDataFolder = folder;
    settings.privateDataFolder = folder / "private";
    return settings;
}

void startToLogin(benchmark::State& state) {
    const testsupport::TempFolder folder;
    const app::AppSettings settings = settingsIn(folder.path());
    for (auto _ : state) {
        auto engine = app::createEngine(settings);
        engine->loadSceneNow(shell::kLoginScene);
        engine->tick(1.0 / 30);
        benchmark::DoNotOptimize(engine->activeScene());
    }
}

void blockingGet(benchmark::State& state) {
    const std::string url = base() + "/uploads/idiomas/es.txt";
    for (auto _ : state) {
        net::CurlHttpClient client(net::HttpSettings{});
        const auto request = client.getBlocking(url);
        if (request->failed()) state.SkipWithError(request->error().c_str());
        benchmark::DoNotOptimize(request->text().size());
    }
}

// The demo tour through a Driver; returns the peak resident memory in KiB.
long playTour() {
    const testsupport::TempFolder folder;
    auto engine = app::createEngine(settingsIn(folder.path()));
    std::ostringstream transcript;
    app::Driver driver(*engine, transcript, {.fixedFrameTime = 1.0 / 30});
    app::addScreenCommands(driver);
    engine->loadSceneNow(shell::kLoginScene);
    driver.frame();
    driver.setBaseFolder(kSourceDir / "data" / "demo");
    std::ifstream tour(kSourceDir / "data" / "demo" / "tour.script");
    app::runConsole(driver, tour, app::ConsoleMode::Echo);
    if (engine->activeScene()->name() != shell::kRecognitionScene ||
        transcript.str().find("error") != std::string::npos)
        throw std::runtime_error("the tour did not run to its end without errors");
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

BENCHMARK(startToLogin)->Unit(benchmark::kMicrosecond)->Apply(benchratio::repeated);
BENCHMARK(blockingGet)->Unit(benchmark::kMicrosecond)->Apply(benchratio::repeated);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    long peakKiB = 0;
    try {
        standinServer().start();
        peakKiB = playTour();
    } catch (const std::exception& error) {
        std::cerr << "startup_bench: " << error.what() << '\n';
        return 1;
    }

    benchratio::MedianReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The start fetches the same file once, blocking, and builds the engine and the login scene around it.
    benchratio::printRatio(reporter, {"start to translated login / one blocking GET of the messages file",
                                      "startToLogin", "blockingGet", 4.0, benchratio::Compare::TimeRatio});
    std::cout << "peak resident memory after the demo tour: " << peakKiB << " KiB\n";
    standinServer().stop();
    return reporter.anyError() ? 1 : 0;
}
