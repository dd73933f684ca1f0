#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <stdexcept>
#include <utility>

namespace testsupport {

// A FIFO without a writer in a test's folder: opening it for reading the usual way waits for ever.
inline std::filesystem::path makeFifo(const std::filesystem::path& file) {
    if (::mkfifo(file.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed: " + file.string());
    return file;
}

// Runs `work`, which may open `fifo`, and returns its result with whether it came back by itself. When
// it is still waiting after a generous while, a writer opens and closes the FIFO so the reader sees its
// end, and the test can fail instead of hanging.
template <class Work>
auto runBeside(const std::filesystem::path& fifo, Work work) {
    auto result = std::async(std::launch::async, std::move(work));
    bool returned = true;
    while (result.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        returned = false;
        const int writer = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
        if (writer >= 0) ::close(writer);
    }
    return std::make_pair(result.get(), returned);
}

}  // namespace testsupport
