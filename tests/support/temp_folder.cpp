/*
 * Names a folder by process id and a per-process counter, so that objects in one or several
 * running test processes get different ones, and creates it empty.
 */
#include "support/temp_folder.h"

#include <unistd.h>

#include <atomic>
#include <string>

namespace testsupport {

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    path_ = std::filesystem::temp_directory_path() /
            ("brivanta-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
}

TempFolder::~TempFolder() {
    // With an error code, a failed removal does not throw out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

}  // namespace testsupport
