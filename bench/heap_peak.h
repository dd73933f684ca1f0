#pragma once

// The peak of heap bytes a benchmark holds at once. Include it in one source file of a benchmark program
// only: it replaces the global operator new and delete for the program, so that every allocation carries
// its size in front and the peak can be followed without the allocator's help.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>

#include <benchmark/benchmark.h>

namespace heappeak {

inline std::atomic<std::int64_t> bytes{0};
inline std::atomic<std::int64_t> peak{0};

inline void count(std::size_t size) {
    const std::int64_t now = bytes += static_cast<std::int64_t>(size);
    std::int64_t seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

// Starts a measure at what is held now.
inline std::int64_t begin() {
    const std::int64_t now = bytes.load();
    peak = now;
    return now;
}

// The peak since begin(), in MiB, as the benchmark's counter "peak_heap_MiB".
inline void report(benchmark::State& state, std::int64_t start) {
    state.counters["peak_heap_MiB"] = static_cast<double>(peak.load() - start) / (1024.0 * 1024.0);
}

}  // namespace heappeak

// The compiler sees delete free a block that new did not return as it stands (it sits one header further);
// the pair below is matched by construction.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpragmas"
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#pragma GCC diagnostic ignored "-Warray-bounds"

void* operator new(std::size_t size) {
    void* block = std::malloc(size + alignof(std::max_align_t));
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    heappeak::count(size);
    return static_cast<char*>(block) + alignof(std::max_align_t);
}

void operator delete(void* pointer) noexcept {
    if (!pointer) return;
    void* block = static_cast<char*>(pointer) - alignof(std::max_align_t);
    heappeak::bytes -= static_cast<std::int64_t>(*static_cast<std::size_t*>(block));
    std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept {
    operator delete(pointer);
}

#pragma GCC diagnostic pop
