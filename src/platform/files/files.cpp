/*
 * Creates folders, replaces files in one step and reads regular files through POSIX calls, turning
 * failures into text. A write runs in a fixed order: create a temporary file, write, flush, close,
 * rename, flush the folder. Two local owners clean up on early returns, one closing the descriptor
 * and the other removing the temporary file. A read opens without blocking, checks the type on the
 * open descriptor, wraps it in a C stream and gathers the content in chunks under the limit.
 */
#include "platform/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <system_error>

namespace files {

namespace {

std::string reason(int error) {
    return std::error_code(error, std::generic_category()).message();
}

// Takes the error number by value, so errno is read at the call, before the string building in
// here can change it.
std::string describe(std::string_view what, const std::filesystem::path& path, int error) {
    return std::string(what) + " " + path.string() + ": " + reason(error);
}

// Owns an open file descriptor.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        // A negative number means the open failed or the descriptor was closed or handed over.
        if (fd_ >= 0) ::close(fd_);
    }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Hands the descriptor to a new owner.
    void release() { fd_ = -1; }
    // Closes now; for a file just written, close can report a late write error.
    bool close() {
        // The number is forgotten even when close fails; otherwise the destructor would close it
        // again, by which time another thread may have been given the same number.
        const int result = ::close(fd_);
        fd_ = -1;
        return result == 0;
    }

  private:
    int fd_;
};

// A temporary file that removes itself unless it was put in place.
class PendingFile {
  public:
    PendingFile() = default;
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;
    ~PendingFile() {
        // An empty path means no file was created, and after the rename the temporary name is
        // gone.
        if (path_.empty() || placed_) return;
        // Removal errors are swallowed here because a destructor must not throw.
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }

    // Creates a new file in the folder under a name no other writer uses; returns its descriptor.
    int create(const std::filesystem::path& folder) {
        // Shared by the writers of this process and atomic, so two threads draw different numbers;
        // the process id keeps processes apart.
        static std::atomic<unsigned> counter{0};
        constexpr int attempts = 100;
        for (int attempt = 0; attempt < attempts; ++attempt) {
            const auto name = ".partial-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
            const auto candidate = folder / name;
            // O_EXCL fails when the name exists, so a file left by an earlier process with the
            // same id costs one attempt instead of being overwritten.
            const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                // Recorded after the open succeeded, so the destructor cannot remove a file that
                // someone else created.
                path_ = candidate;
                return fd;
            }
            // Another name would not help against other errors, such as a missing folder; errno
            // stays set for the caller's message.
            if (errno != EEXIST) return -1;
        }
        errno = EEXIST;
        return -1;
    }

    const std::filesystem::path& path() const { return path_; }
    void placed() { placed_ = true; }

  private:
    std::filesystem::path path_;
    bool placed_ = false;
};

// A single write may take part of the bytes: if 6 of 10 are accepted, the span shrinks to the last
// 4 and the loop goes on. An interrupted call is repeated. On false, errno holds the cause; empty
// input succeeds without a write.
bool writeAll(int fd, std::span<const std::uint8_t> bytes) {
    while (!bytes.empty()) {
        const auto written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return false;
        bytes = bytes.subspan(static_cast<std::size_t>(written));
    }
    return true;
}

// Makes the rename itself durable. The new content is already in place, so a failure here is not reported.
void syncFolder(const std::filesystem::path& folder) {
    const Descriptor descriptor(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (descriptor.valid()) ::fsync(descriptor.get());
}

}  // namespace

text::Result<void> ensureFolder(const std::filesystem::path& folder) {
    if (folder.empty()) return text::failure("cannot create a folder with an empty path");
    std::error_code error;
    // The return value is not used because it is also false for a folder that exists already; the
    // error code tells failure apart.
    std::filesystem::create_directories(folder, error);
    if (error) return text::failure("cannot create folder " + folder.string() + ": " + error.message());
    if (!std::filesystem::is_directory(folder, error))
        return text::failure("not a folder: " + folder.string());
    return {};
}

text::Result<void> writeFileReplacing(const std::filesystem::path& target,
                                      std::span<const std::uint8_t> bytes) {
    // A path such as "photos/" ends in a separator and names no file.
    if (!target.has_filename()) return text::failure("cannot write " + target.string() + ": no file name");
    // A bare "a.png" has no parent, so "." stands in. The temporary file shares the target's
    // folder because rename does not work across file systems.
    const auto folder = target.has_parent_path() ? target.parent_path() : std::filesystem::path(".");
    // Declared before the descriptor and so destroyed after it: on an early return the file is
    // closed first, then removed.
    PendingFile pending;
    Descriptor descriptor(pending.create(folder));
    if (!descriptor.valid())
        return text::failure(describe("cannot create a temporary file in", folder, errno));
    if (!writeAll(descriptor.get(), bytes))
        return text::failure(describe("cannot write", pending.path(), errno));
    // Must precede the rename, or a crash could leave the target's name on content that had not
    // reached the disk.
    if (::fsync(descriptor.get()) != 0) return text::failure(describe("cannot flush", pending.path(), errno));
    if (!descriptor.close()) return text::failure(describe("cannot write", pending.path(), errno));
    if (::rename(pending.path().c_str(), target.c_str()) != 0)
        return text::failure(describe("cannot replace", target, errno));
    // The temporary name now belongs to the target, so the destructor must leave it alone.
    pending.placed();
    syncFolder(folder);
    return {};
}

text::Result<void> writeFileReplacing(const std::filesystem::path& target, std::string_view bytes) {
    const auto* data = reinterpret_cast<const std::uint8_t*>(bytes.data());
    return writeFileReplacing(target, std::span<const std::uint8_t>(data, bytes.size()));
}

text::Result<Stream> openRegularFile(const std::filesystem::path& file) {
    // O_NONBLOCK makes opening a FIFO without a writer return at once instead of waiting for one.
    Descriptor descriptor(::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (!descriptor.valid()) return text::failure(describe("cannot open", file, errno));
    struct stat status {};
    // Asks the open descriptor rather than the path, so the file checked is the one read later,
    // even if the path is replaced meanwhile.
    if (::fstat(descriptor.get(), &status) != 0) return text::failure(describe("cannot open", file, errno));
    if (!S_ISREG(status.st_mode))
        return text::failure("cannot open " + file.string() + ": not a regular file");
    // Clears O_NONBLOCK again and keeps the other flags, so the stream reads in the ordinary
    // blocking way.
    const int flags = ::fcntl(descriptor.get(), F_GETFL);
    if (flags < 0 || ::fcntl(descriptor.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return text::failure(describe("cannot open", file, errno));
    Stream stream(::fdopen(descriptor.get(), "rb"));
    if (!stream) return text::failure(describe("cannot open", file, errno));
    // The stream owns the descriptor once fdopen succeeds; without the release it would be closed
    // twice. When fdopen fails, the descriptor object still closes it.
    descriptor.release();
    return stream;
}

text::Result<void> readFile(const std::filesystem::path& file, std::string& out, std::uint64_t limit) {
    auto opened = openRegularFile(file);
    if (!opened) return text::failure(opened.error());
    std::FILE* stream = opened.value().get();
    const auto tooLarge = [&] {
        return text::failure(file.string() + " holds more than " + std::to_string(limit) + " bytes");
    };
    // An early refusal that saves reading a large file; if this fstat fails, the loop below still
    // enforces the limit.
    struct stat status {};
    if (::fstat(::fileno(stream), &status) == 0 && static_cast<std::uint64_t>(status.st_size) > limit)
        return tooLarge();
    std::string content;
    char buffer[64 * 1024];
    for (;;) {
        const std::size_t count = std::fread(buffer, 1, sizeof buffer, stream);
        if (count > 0) {
            // The file may have grown since its size was read.
            if (content.size() + count > limit) return tooLarge();
            content.append(buffer, count);
        }
        // A short count means the end or an error, and ferror tells which. A file of 70000 bytes
        // arrives as 65536 and 4464; one of exactly 65536 needs a second read that returns 0.
        if (count < sizeof buffer) {
            if (std::ferror(stream)) return text::failure(describe("cannot read", file, errno));
            break;
        }
    }
    out = std::move(content);
    return {};
}

}  // namespace files
