// brivanta-standin: serves the demo data on loopback until SIGINT or SIGTERM.

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <string>

#include <pthread.h>

#include "standin_server.h"

namespace {

namespace fs = std::filesystem;

struct Arguments {
    standin::StandinOptions options;
    std::string portFile;
};

constexpr const char* kUsage =
    "usage: brivanta-standin [--port N] [--data DIR] [--port-file FILE]\n"
    "  --port N          port on 127.0.0.1 (0, the default: any free port)\n"
    "  --data DIR        demo data folder (default: the source tree's data/demo, else ./data/demo)\n"
    "  --port-file FILE  write the chosen port there once listening\n";

std::string defaultDataDir() {
#ifdef BRIVANTA_DEMO_DATA
    if (fs::is_directory(BRIVANTA_DEMO_DATA)) {
        return BRIVANTA_DEMO_DATA;
    }
#endif
    return (fs::current_path() / "data" / "demo").string();
}

int parsePort(const std::string& text) {
    std::size_t used = 0;
    int port = std::stoi(text, &used);
    if (used != text.size() || port < 0 || port > 65535) {
        throw std::invalid_argument(text);
    }
    return port;
}

std::optional<Arguments> parseArguments(int argc, char** argv) {
    Arguments arguments;
    arguments.options.dataDir = defaultDataDir();
    for (int i = 1; i < argc; ++i) {
        std::string flag = argv[i];
        if (i + 1 >= argc) {
            return std::nullopt;
        }
        std::string value = argv[++i];
        if (flag == "--port") {
            try {
                arguments.options.port = parsePort(value);
            } catch (const std::exception&) {
                return std::nullopt;
            }
        } else if (flag == "--data") {
            arguments.options.dataDir = value;
        } else if (flag == "--port-file") {
            arguments.portFile = value;
        } else {
            return std::nullopt;
        }
    }
    return arguments;
}

// Written beside the target and renamed into place, so a script polling for the file never reads half of it.
void writePortFile(const std::string& file, int port) {
    fs::path temporary = file + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        out << port << '\n';
        if (!out.flush()) {
            throw std::runtime_error("cannot write " + temporary.string());
        }
    }
    fs::rename(temporary, file);
}

}  // namespace

int main(int argc, char** argv) {
    auto arguments = parseArguments(argc, argv);
    if (!arguments) {
        std::cerr << kUsage;
        return 2;
    }
    // Blocked before any thread starts, so that every thread inherits the mask and sigwait below takes them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    arguments->options.requestLog = [](const std::string& line) {
        std::fprintf(stderr, "%s\n", line.c_str());
    };
    try {
        standin::StandinServer server(arguments->options);
        server.start();
        if (!arguments->portFile.empty()) {
            writePortFile(arguments->portFile, server.port());
        }
        std::cout << "brivanta-standin listening on http://127.0.0.1:" << server.port() << std::endl;
        int received = 0;
        sigwait(&stopSignals, &received);
        server.stop();
    } catch (const std::exception& error) {
        std::cerr << "brivanta-standin: " << error.what() << '\n';
        return 1;
    }
    return 0;
}
