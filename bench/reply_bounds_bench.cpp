// A hostile GPS contents reply just under the API cap, two million tiny elements, read into the records the
// screen keeps (at most the default element bound) and grouped, against nlohmann-json's parse of the same
// bytes into a document, which is what reading them cost before the records were streamed. Each case
// reports the peak of heap bytes it held at once and that peak per byte of the reply.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "gps/gps_records.h"
#include "heap_peak.h"
#include "platform/directions/directions_client.h"
#include "ratio.h"

namespace {

constexpr std::size_t kApiCap = std::size_t{4} << 20;

std::string flood() {
    std::string body = "[0";
    body.reserve(kApiCap);
    while (body.size() + 3 < kApiCap) body += ",0";
    return body + "]";
}

const std::string& sharedFlood() {
    static const std::string body = flood();
    return body;
}

void reportHeap(benchmark::State& state, std::int64_t before) {
    heappeak::report(state, before);
    state.counters["heap_per_reply_byte"] =
        state.counters["peak_heap_MiB"] * 1024.0 * 1024.0 / static_cast<double>(sharedFlood().size());
}

void BM_BoundedRows(benchmark::State& state) {
    const std::string& body = sharedFlood();
    const std::int64_t before = heappeak::begin();
    for (auto _ : state) {
        std::vector<shell::GPSContenidos> groups;
        auto contents = gps::readGpsContents(body, directions::kDefaultReplyElementLimit);
        if (!contents) state.SkipWithError("the reply did not read");
        gps::groupContents(contents.value().value.gps,
                           [&groups](shell::GPSContenidos&& group) { groups.push_back(std::move(group)); });
        benchmark::DoNotOptimize(groups.data());
    }
    reportHeap(state, before);
}

void BM_DocumentParse(benchmark::State& state) {
    const std::string& body = sharedFlood();
    const std::int64_t before = heappeak::begin();
    for (auto _ : state) {
        nlohmann::json parsed = nlohmann::json::parse(body);
        benchmark::DoNotOptimize(parsed.size());
    }
    reportHeap(state, before);
}

void timing(benchmark::internal::Benchmark* bench) {
    bench->Unit(benchmark::kMillisecond);
    benchratio::repeated(bench);
}

}  // namespace

BENCHMARK(BM_BoundedRows)->Apply(timing);
BENCHMARK(BM_DocumentParse)->Apply(timing);

int main(int argc, char** argv) {
    return benchratio::runWithRatio(argc, argv,
                                    {.name = "reply_bounds",
                                     .caseBenchmark = "BM_BoundedRows",
                                     .baselineBenchmark = "BM_DocumentParse",
                                     .limit = 1.0,
                                     .compare = benchratio::Compare::TimeRatio});
}
