// A GPS contents reply of 50,000 rows (about 200 POIs of 250 items each) read into records and grouped per
// POI, against nlohmann-json's parse of the same bytes alone: what the records and the grouping add to
// the parse. Each case also reports the peak of heap bytes it held at once.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "gps/gps_records.h"
#include "ratio.h"

namespace {

std::atomic<std::int64_t> heapBytes{0};
std::atomic<std::int64_t> heapPeak{0};

void countAllocation(std::size_t size) {
    const std::int64_t now = heapBytes += static_cast<std::int64_t>(size);
    std::int64_t peak = heapPeak.load();
    while (now > peak && !heapPeak.compare_exchange_weak(peak, now)) {
    }
}

}  // namespace

// Every allocation carries its size in front, so the peak can be followed without the allocator's help.
void* operator new(std::size_t size) {
    void* block = std::malloc(size + alignof(std::max_align_t));
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    countAllocation(size);
    return static_cast<char*>(block) + alignof(std::max_align_t);
}

void operator delete(void* pointer) noexcept {
    if (!pointer) return;
    void* block = static_cast<char*>(pointer) - alignof(std::max_align_t);
    heapBytes -= static_cast<std::int64_t>(*static_cast<std::size_t*>(block));
    std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept {
    operator delete(pointer);
}

namespace {

constexpr std::size_t kRows = 50'000;
constexpr std::size_t kRowsPerPlace = 250;
constexpr const char* kTypes[] = {"audio", "imagen", "video", "modelo", "web", "texto", "pdf"};

std::string reply() {
    std::string body = "[";
    body.reserve(kRows * 190);
    for (std::size_t i = 0; i < kRows; ++i) {
        const std::size_t place = i / kRowsPerPlace;
        if (i > 0) body += ',';
        body += R"({"name":"Punto de interés )" + std::to_string(place) + R"(","descripcion":"Contenido )" +
                std::to_string(i) + R"(","url":"https://cdn.test/media/)" + std::to_string(i) +
                R"(.dat","tipo_contenido":")" + kTypes[i % std::size(kTypes)] + R"(","latitud":"41.)" +
                std::to_string(380000 + place) + R"(","longitud":"2.)" + std::to_string(160000 + place) +
                R"("})";
    }
    return body + "]";
}

const std::string& sharedReply() {
    static const std::string body = reply();
    return body;
}

void reportPeak(benchmark::State& state, std::int64_t before) {
    state.counters["peak_heap_MiB"] = static_cast<double>(heapPeak.load() - before) / (1024.0 * 1024.0);
}

void BM_ReadAndGroup(benchmark::State& state) {
    const std::string& body = sharedReply();
    const std::int64_t before = heapBytes.load();
    heapPeak = before;
    for (auto _ : state) {
        std::vector<shell::GPSContenidos> groups;
        auto contents = gps::readGpsContents(body);
        if (!contents) state.SkipWithError("the reply did not read");
        gps::groupContents(contents.value().gps,
                           [&groups](shell::GPSContenidos&& group) { groups.push_back(std::move(group)); });
        benchmark::DoNotOptimize(groups.data());
    }
    reportPeak(state, before);
}

void BM_ParseOnly(benchmark::State& state) {
    const std::string& body = sharedReply();
    const std::int64_t before = heapBytes.load();
    heapPeak = before;
    for (auto _ : state) {
        nlohmann::json parsed = nlohmann::json::parse(body);
        benchmark::DoNotOptimize(parsed.size());
    }
    reportPeak(state, before);
}

void timing(benchmark::internal::Benchmark* bench) {
    bench->Unit(benchmark::kMillisecond);
    benchratio::repeated(bench);
}

}  // namespace

BENCHMARK(BM_ReadAndGroup)->Apply(timing);
BENCHMARK(BM_ParseOnly)->Apply(timing);

int main(int argc, char** argv) {
    return benchratio::runWithRatio(argc, argv,
                                    {.name = "gps_contents",
                                     .caseBenchmark = "BM_ReadAndGroup",
                                     .baselineBenchmark = "BM_ParseOnly",
                                     .limit = 1.5,
                                     .compare = benchratio::Compare::TimeRatio});
}
