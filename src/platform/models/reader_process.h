#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/text/result.h"

// The reader process as the app sees it: started with posix_spawn, its reply read from a pipe without
// ever blocking, killed at once when its load goes, and reaped without waiting.
namespace models {

// The bytes a reader takes on its standard input: a memory file written a piece at a time, so that no
// frame copies more than its share of a large archive.
class ReaderInput {
  public:
    static text::Result<ReaderInput> create(std::vector<std::uint8_t> bytes);

    ReaderInput() = default;
    ReaderInput(ReaderInput&& other) noexcept;
    ReaderInput& operator=(ReaderInput&& other) noexcept;
    ReaderInput(const ReaderInput&) = delete;
    ReaderInput& operator=(const ReaderInput&) = delete;
    ~ReaderInput();

    // Writes up to `maxBytes` more of the bytes into the file.
    text::Result<void> write(std::size_t maxBytes);
    // Every byte is in the file.
    bool complete() const { return written_ == size_; }
    int descriptor() const { return file_; }

  private:
    ReaderInput(int file, std::vector<std::uint8_t> bytes)
        : file_(file), bytes_(std::move(bytes)), size_(bytes_.size()) {}

    int file_ = -1;
    std::vector<std::uint8_t> bytes_;  // let go once written
    std::size_t size_ = 0;
    std::size_t written_ = 0;
};

class ReaderProcess {
  public:
    // Starts `program` with `arguments`; a complete `input` reaches it as its standard input from its
    // first byte (without one, nothing does). Its standard output is the reply pipe; it inherits no other
    // descriptor of the app. A sanitizer build's reader, which can have no address space limit, is held
    // to `memoryBytes` of resident memory by the sanitizer instead.
    static text::Result<ReaderProcess> start(const std::filesystem::path& program,
                                             const std::vector<std::string>& arguments,
                                             const ReaderInput* input, std::uint64_t memoryBytes);

    ReaderProcess() = default;
    ReaderProcess(ReaderProcess&& other) noexcept;
    ReaderProcess& operator=(ReaderProcess&& other) noexcept;
    ReaderProcess(const ReaderProcess&) = delete;
    ReaderProcess& operator=(const ReaderProcess&) = delete;
    // Kills the process if it still runs, and reaps it now or, when it is not gone yet, later.
    ~ReaderProcess();

    // What the pipe holds now, up to the size of `buffer`: the bytes read, 0 at the end of the reply,
    // or -1 when nothing has arrived yet.
    long read(std::span<std::uint8_t> buffer);
    void kill();
    // Whether the process has ended and been reaped; never waits.
    bool reaped();
    // The wait status, once reaped.
    int status() const { return status_; }

  private:
    ReaderProcess(pid_t pid, int reply) : pid_(pid), reply_(reply) {}
    void release();

    pid_t pid_ = -1;
    int reply_ = -1;
    bool reaped_ = false;
    int status_ = 0;
};

// Reaps the readers that were killed before they could be reaped; run once a frame.
void reapStoppedReaders();

// The reader executable: `configured` when it is set, else the one beside the running executable, else
// the one this build made.
std::filesystem::path readerProgram(const std::filesystem::path& configured);

}  // namespace models
