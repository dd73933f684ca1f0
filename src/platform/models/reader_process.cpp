/*
 * Starts the model reader as a child process, feeds it an archive through a memory file, takes its
 * reply from a non-blocking pipe and cleans up after it. An input has to be written out in full
 * before a start that uses it. From then on a ReaderProcess owns the process id and the pipe's
 * read end, and gives both up when it is destroyed or assigned over. A reader that is killed but
 * not gone yet moves to a list shared under a mutex, which reapStoppedReaders() empties on later
 * calls.
 */
#include "platform/models/reader_process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <string_view>
#include <utility>

#include "platform/models/reply_format.h"

// POSIX leaves the declaration of this variable to the program that uses it.
extern char** environ;

namespace models {
namespace {

constexpr const char* kReaderName = "brivanta-model-reader";

// The pipe holds this much of a reply, so the reader rarely waits for the app's next frame.
constexpr int kPipeBytes = 1 << 20;

// Readers killed and not yet reaped: every frame tries them again, so none stays a zombie for long.
std::mutex stoppedMutex;
// Guarded by stoppedMutex; release() adds to it and reapStoppedReaders() removes from it.
std::vector<pid_t> stopped;

// True when nothing is left to wait for, false while the process still runs, for which WNOHANG
// makes waitpid return 0. `status` is filled in only when this very call reaped the process.
bool reapNow(pid_t pid, int& status) {
    for (;;) {
        const pid_t got = ::waitpid(pid, &status, WNOHANG);
        if (got == pid) return true;
        if (got < 0 && errno == EINTR) continue;
        return got < 0;  // ECHILD: someone reaped it already
    }
}

// Closes its descriptor on each early return of start(); release() hands the descriptor on and
// leaves -1, so it is not closed twice.
class Descriptor {
  public:
    explicit Descriptor(int fd = -1) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    int release() { return std::exchange(fd_, -1); }

  private:
    int fd_;
};

// The reason comes from errno, so this has to run before another call can change it.
text::Error systemFailure(const std::string& what) {
    return text::failure("The model reader could not be started: " + what + ": " + std::strerror(errno));
}

// Ties each init to its destroy, so the early returns of start() need no cleanup of their own.
struct SpawnSetup {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    SpawnSetup() {
        posix_spawn_file_actions_init(&actions);
        posix_spawnattr_init(&attributes);
    }
    SpawnSetup(const SpawnSetup&) = delete;
    SpawnSetup& operator=(const SpawnSetup&) = delete;
    ~SpawnSetup() {
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
};

// A reader is a fresh process that faults in every page it allocates, where the app's own heap is warm:
// transparent huge pages, and large blocks kept on the heap rather than mapped and unmapped each time,
// make that cost a fraction (a third of a small model's read, a fifth of a large one's). A
// deployment's own tunables win.
constexpr const char* kMallocTunables =
    "GLIBC_TUNABLES=glibc.malloc.hugetlb=1:glibc.malloc.mmap_threshold=1073741824:"
    "glibc.malloc.top_pad=67108864:glibc.malloc.trim_threshold=1073741824";

// The app's environment, with the malloc tunables above and, for a sanitizer build's reader, the
// sanitizer's memory limit.
std::vector<std::string> readerEnvironment(std::uint64_t memoryBytes) {
    std::vector<std::string> environment;
    std::string sanitizerOptions;
    bool tunables = false;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        tunables = tunables || text.starts_with("GLIBC_TUNABLES=");
        // An existing ASAN_OPTIONS is held back and merged below, so that the reader gets one such
        // variable and not two; 13 is the length of the name with its equals sign.
        if (kSanitizedBuild && text.starts_with("ASAN_OPTIONS="))
            sanitizerOptions = std::string(text.substr(13)) + ":";
        else
            environment.emplace_back(text);
    }
    if (!tunables) environment.emplace_back(kMallocTunables);
    // With "detect_leaks=0" set in the app and a limit of 536870912 bytes, the entry reads
    // "ASAN_OPTIONS=detect_leaks=0:hard_rss_limit_mb=512". A limit below 1 MiB becomes 1 instead
    // of being shifted down to 0.
    if (kSanitizedBuild)
        environment.push_back("ASAN_OPTIONS=" + sanitizerOptions + "hard_rss_limit_mb=" +
                              std::to_string(std::max<std::uint64_t>(memoryBytes >> 20, 1)));
    return environment;
}

}  // namespace

text::Result<ReaderInput> ReaderInput::create(std::vector<std::uint8_t> bytes) {
    // Close-on-exec keeps this descriptor itself out of child processes; start() gives the reader
    // a duplicate as its standard input.
    const int file = ::memfd_create("brivanta-model-input", MFD_CLOEXEC);
    if (file < 0) return systemFailure("memfd_create");
    return ReaderInput(file, std::move(bytes));
}

// The source is left with no file and zero sizes, so its destructor closes nothing.
ReaderInput::ReaderInput(ReaderInput&& other) noexcept
    : file_(std::exchange(other.file_, -1)),
      bytes_(std::move(other.bytes_)),
      size_(std::exchange(other.size_, 0)),
      written_(std::exchange(other.written_, 0)) {}

ReaderInput& ReaderInput::operator=(ReaderInput&& other) noexcept {
    if (this != &other) {
        if (file_ >= 0) ::close(file_);
        file_ = std::exchange(other.file_, -1);
        bytes_ = std::move(other.bytes_);
        size_ = std::exchange(other.size_, 0);
        written_ = std::exchange(other.written_, 0);
    }
    return *this;
}

ReaderInput::~ReaderInput() {
    if (file_ >= 0) ::close(file_);
}

text::Result<void> ReaderInput::write(std::size_t maxBytes) {
    // The minimum is taken over what is left, so a huge `maxBytes` cannot overflow the sum: with 8
    // of 10 bytes written and a `maxBytes` of 4, `end` is 8 + 2 = 10.
    const std::size_t end = written_ + std::min(maxBytes, size_ - written_);
    while (written_ < end) {
        const ssize_t wrote = ::write(file_, bytes_.data() + written_, end - written_);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return systemFailure("write");
        written_ += static_cast<std::size_t>(wrote);
    }
    if (complete()) bytes_ = {};
    return {};
}

text::Result<ReaderProcess> ReaderProcess::start(const std::filesystem::path& program,
                                                 const std::vector<std::string>& arguments,
                                                 const ReaderInput* input, std::uint64_t memoryBytes) {
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC) != 0) return systemFailure("pipe");
    Descriptor reply(ends[0]);
    Descriptor replyEnd(ends[1]);
    ::fcntl(reply.get(), F_SETPIPE_SZ, kPipeBytes);
    ::fcntl(reply.get(), F_SETFL, ::fcntl(reply.get(), F_GETFL) | O_NONBLOCK);
    if (input && !input->complete())
        return text::failure("The model reader could not be started: its input is not all written");
    // The reader's duplicate shares this file offset, which the writes left at the end; without
    // the rewind its first read would find no bytes.
    if (input && ::lseek(input->descriptor(), 0, SEEK_SET) != 0) return systemFailure("lseek");

    SpawnSetup setup;
    // File actions run in the child in the order they are added. The duplicates have to come
    // before the closing of everything above standard error, which also closes the descriptors
    // they are made from.
    posix_spawn_file_actions_adddup2(&setup.actions, replyEnd.get(), STDOUT_FILENO);
    if (input)
        posix_spawn_file_actions_adddup2(&setup.actions, input->descriptor(), STDIN_FILENO);
    else
        posix_spawn_file_actions_addopen(&setup.actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addclosefrom_np(&setup.actions, STDERR_FILENO + 1);
    // Signals the app ignores or blocks (a broken pipe, say) take their default action in the reader.
    sigset_t all, none;
    sigfillset(&all);
    sigemptyset(&none);
    posix_spawnattr_setsigdefault(&setup.attributes, &all);
    posix_spawnattr_setsigmask(&setup.attributes, &none);
    // The two signal sets are ignored unless these flags ask for them.
    posix_spawnattr_setflags(&setup.attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<std::string> words{program.string()};
    words.insert(words.end(), arguments.begin(), arguments.end());
    // These pointers lead into the strings of `words`, as those of `envp` lead into `environment`,
    // so neither vector may change until posix_spawn has returned.
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = readerEnvironment(memoryBytes);
    std::vector<char*> envp;
    for (std::string& entry : environment) envp.push_back(entry.data());
    envp.push_back(nullptr);
    pid_t pid = -1;
    const int failed =
        ::posix_spawn(&pid, program.c_str(), &setup.actions, &setup.attributes, argv.data(), envp.data());
    if (failed != 0) {
        // posix_spawn returns its error number and need not set errno, where systemFailure()
        // looks.
        errno = failed;
        return systemFailure(program.string());
    }
    // On return `replyEnd` closes the app's copy of the write end. Were it left open, the pipe
    // would not report its end when the reader exits.
    return ReaderProcess(pid, reply.release());
}

ReaderProcess::ReaderProcess(ReaderProcess&& other) noexcept
    : pid_(std::exchange(other.pid_, -1)),
      reply_(std::exchange(other.reply_, -1)),
      reaped_(other.reaped_),
      status_(other.status_) {}

ReaderProcess& ReaderProcess::operator=(ReaderProcess&& other) noexcept {
    if (this != &other) {
        // The reader held so far is killed and its pipe closed before the other one is taken over.
        release();
        pid_ = std::exchange(other.pid_, -1);
        reply_ = std::exchange(other.reply_, -1);
        reaped_ = other.reaped_;
        status_ = other.status_;
    }
    return *this;
}

ReaderProcess::~ReaderProcess() {
    release();
}

void ReaderProcess::release() {
    if (reply_ >= 0) ::close(std::exchange(reply_, -1));
    if (pid_ <= 0) return;
    kill();
    // A process may take a moment to go after SIGKILL, so the first try can find it still there;
    // its id then waits in the shared list, because this object is about to forget it.
    if (!reaped()) {
        const std::lock_guard lock(stoppedMutex);
        stopped.push_back(pid_);
    }
    pid_ = -1;
}

// Errors other than an interruption or an empty pipe also give 0, so a caller has to judge from
// the reply itself whether it arrived whole. An empty `buffer` gives 0 too.
long ReaderProcess::read(std::span<std::uint8_t> buffer) {
    if (reply_ < 0) return 0;
    for (;;) {
        const ssize_t got = ::read(reply_, buffer.data(), buffer.size());
        if (got >= 0) return static_cast<long>(got);
        if (errno == EINTR) continue;
        if (errno == EAGAIN || errno == EWOULDBLOCK) return -1;
        return 0;
    }
}

void ReaderProcess::kill() {
    // Until it is reaped the process id stays this reader's, so the signal cannot reach another.
    if (pid_ > 0 && !reaped_) ::kill(pid_, SIGKILL);
}

// Also true when there is no process, as after a move. A reap is remembered, so waitpid is not
// asked again about an id the system may have given to another process.
bool ReaderProcess::reaped() {
    if (pid_ <= 0 || reaped_) return true;
    reaped_ = reapNow(pid_, status_);
    return reaped_;
}

void reapStoppedReaders() {
    const std::lock_guard lock(stoppedMutex);
    // Ids whose process is still going stay for the next call; no check waits, so the lock is held
    // only briefly.
    std::erase_if(stopped, [](pid_t pid) {
        int status = 0;
        return reapNow(pid, status);
    });
}

std::filesystem::path readerProgram(const std::filesystem::path& configured) {
    // A configured path is returned unchecked; if it is wrong, the failure shows up in start().
    if (!configured.empty()) return configured;
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error) {
        const std::filesystem::path beside = self.parent_path() / kReaderName;
        // A missing or non-executable neighbour falls through to the path compiled in.
        if (::access(beside.c_str(), X_OK) == 0) return beside;
    }
    return BRIVANTA_MODEL_READER;
}

}  // namespace models
