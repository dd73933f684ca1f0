// The model reader process: reads one model under resource limits and writes it to its standard output
// in the reply format. Started by the model loader:
//   brivanta-model-reader file PATH OPTIONS...
//   brivanta-model-reader zip PATH [--entry NAME] OPTIONS...
//   brivanta-model-reader zip-input NAME OPTIONS...     (the archive's bytes on standard input)
// OPTIONS: --memory BYTES --timeout SECONDS --archive-entries N --archive-bytes BYTES --archive-ratio N
//          --texture-side PIXELS --texture-bytes BYTES
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "platform/models/model_reader.h"
#include "platform/models/reply_format.h"

namespace {

struct Request {
    std::string mode;
    std::string source;
    std::optional<std::string> entry;
    std::uint64_t memoryBytes = 0;
    std::uint64_t timeoutSeconds = 0;
    models::ArchiveLimits archive;
    models::TextureLimits textures;
};

bool number(const std::string& text, std::uint64_t& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc{} && end == text.data() + text.size() && value > 0;
}

std::optional<Request> parse(int argc, char** argv) {
    if (argc < 3) return std::nullopt;
    Request request;
    request.mode = argv[1];
    request.source = argv[2];
    if (request.mode != "file" && request.mode != "zip" && request.mode != "zip-input") return std::nullopt;
    if ((argc - 3) % 2 != 0) return std::nullopt;
    std::map<std::string, std::uint64_t> numbers;
    for (int i = 3; i < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--entry") {
            request.entry = argv[i + 1];
            continue;
        }
        std::uint64_t value = 0;
        if (!number(argv[i + 1], value)) return std::nullopt;
        numbers[flag] = value;
    }
    // Every limit, and nothing else.
    static const std::set<std::string> limits = {"--memory",        "--timeout",       "--archive-entries",
                                                 "--archive-bytes", "--archive-ratio", "--texture-side",
                                                 "--texture-bytes"};
    if (numbers.size() != limits.size()) return std::nullopt;
    for (const auto& entry : numbers)
        if (!limits.contains(entry.first)) return std::nullopt;
    request.memoryBytes = numbers["--memory"];
    request.timeoutSeconds = numbers["--timeout"];
    request.archive = {numbers["--archive-entries"], numbers["--archive-bytes"], numbers["--archive-ratio"]};
    request.textures = {static_cast<int>(std::min<std::uint64_t>(numbers["--texture-side"], 1 << 20)),
                        numbers["--texture-bytes"]};
    return request;
}

bool limit(int resource, rlim_t soft, rlim_t hard) {
    const rlimit value{soft, hard};
    return ::setrlimit(resource, &value) == 0;
}

// Before any input is read: no new privileges, no file written (nor a core), CPU and wall time, and
// the address space (in a sanitizer build the parent has the sanitizer hold the memory instead).
bool applyLimits(const Request& request) {
    bool applied = ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0;
    // A diagnostic to a standard error that is a file fails instead of ending the reader.
    ::signal(SIGXFSZ, SIG_IGN);
    applied = limit(RLIMIT_FSIZE, 0, 0) && applied;
    applied = limit(RLIMIT_CORE, 0, 0) && applied;
    applied = limit(RLIMIT_CPU, request.timeoutSeconds, request.timeoutSeconds + 1) && applied;
    if (!models::kSanitizedBuild)
        applied = limit(RLIMIT_AS, request.memoryBytes, request.memoryBytes) && applied;
    ::alarm(static_cast<unsigned>(std::min<std::uint64_t>(request.timeoutSeconds, 1u << 30)));
    return applied;
}

bool writeAll(std::span<const std::uint8_t> bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(STDOUT_FILENO, bytes.data() + done, bytes.size() - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        done += static_cast<std::size_t>(wrote);
    }
    return true;
}

std::optional<std::vector<std::uint8_t>> readInput() {
    std::vector<std::uint8_t> bytes;
    struct stat status {};
    if (::fstat(STDIN_FILENO, &status) == 0 && S_ISREG(status.st_mode))
        bytes.reserve(static_cast<std::size_t>(status.st_size));
    std::uint8_t chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return std::nullopt;
        if (got == 0) return bytes;
        bytes.insert(bytes.end(), chunk, chunk + got);
    }
}

models::ReadOutcome read(const Request& request, const models::ReadProgress& progress) {
    if (request.mode == "file") return models::readModelFile(request.source, request.textures, progress);
    if (request.mode == "zip")
        return models::readZipFile(request.source, request.archive, request.textures, request.entry,
                                   progress);
    auto bytes = readInput();
    if (!bytes)
        return models::LoadError{"Could not open the zip archive \"" + request.source + "\"",
                                 "Its bytes could not be read"};
    return models::readZipBytes(std::move(*bytes), request.source, request.archive, request.textures,
                                request.entry, progress);
}

int run(const Request& request) {
    models::ReplyWriter writer(writeAll);
    writer.hello();
    if (!writer.flush()) return EXIT_FAILURE;
    // Progress is sent when it has moved by a step, not at every call of assimp's.
    float sent = -1;
    const models::ReadProgress progress = [&writer, &sent](float fraction) {
        if (fraction >= sent + 0.01f || fraction >= models::kReadDone) {
            sent = fraction;
            writer.progress(fraction);
        }
        return true;
    };
    try {
        writer.outcome(read(request, progress));
    } catch (const std::bad_alloc&) {
        return models::kReaderOutOfMemory;
    } catch (const std::exception& e) {
        writer.outcome(models::LoadError{"Could not read the model \"" + request.source + "\"", e.what()});
    }
    return writer.flush() ? EXIT_SUCCESS : EXIT_FAILURE;
}

}  // namespace

int main(int argc, char** argv) {
    const auto request = parse(argc, argv);
    if (!request) {
        std::fputs(
            "usage: brivanta-model-reader file|zip|zip-input SOURCE [--entry NAME] --memory BYTES "
            "--timeout SECONDS --archive-entries N --archive-bytes BYTES --archive-ratio N "
            "--texture-side PIXELS --texture-bytes BYTES\n",
            stderr);
        return models::kReaderUsage;
    }
    if (!applyLimits(*request)) {
        std::perror("brivanta-model-reader: the limits could not be set");
        return models::kReaderUsage;
    }
    // The reply is complete once written: the process ends at once, without tearing its model down.
    std::fflush(stderr);
    ::_exit(run(*request));
}
