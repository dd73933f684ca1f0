// A GPS contents reply of 50,000 rows (about 200 POIs of 250 items each) read into records and grouped per
// POI, against nlohmann-json's parse of the same bytes alone: what the records and the grouping add to
// the parse. Each case also reports the peak of heap bytes it held at once.

#include <cstddef>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "gps/gps_records.h"
#include "heap_peak.h"
#include "ratio.h"

namespace {

// Builds one JSON array in memory and runs both benchmarks over it. sharedReply() makes the text
// on its first call and hands the same string to each case, and both call it before
// heappeak::begin(), so building it falls outside the timed loops. One loop reads records and
// collects their groups, the other stops at the parsed tree.
constexpr std::size_t kRows = 50'000;
constexpr std::size_t kRowsPerPlace = 250;
// Rows cycle through these by index, so a place need not start at "audio": row 250 opens place 1
// with 250 % 7 = 5, "texto".
constexpr const char* kTypes[] = {"audio", "imagen", "video", "modelo", "web", "texto", "pdf"};

std::string reply() {
    std::string body = "[";
    // The longest row takes 176 bytes with its comma, so the appends never outgrow this
    // reservation.
    body.reserve(kRows * 190);
    for (std::size_t i = 0; i < kRows; ++i) {
        // Integer division keeps a place's rows adjacent: rows 0 to 249 give place 0, row 49,999
        // gives 199. Name and coordinates derive from it, so they agree within a place.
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

void BM_ReadAndGroup(benchmark::State& state) {
    const std::string& body = sharedReply();
    const std::int64_t before = heappeak::begin();
    for (auto _ : state) {
        // Declared inside the loop, so each iteration starts empty and also pays for freeing its
        // groups.
        std::vector<shell::GPSContenidos> groups;
        auto contents = gps::readGpsContents(body, kRows);
        if (!contents) state.SkipWithError("the reply did not read");
        gps::groupContents(contents.value().value.gps,
                           [&groups](shell::GPSContenidos&& group) { groups.push_back(std::move(group)); });
        benchmark::DoNotOptimize(groups.data());
    }
    heappeak::report(state, before);
}

void BM_ParseOnly(benchmark::State& state) {
    const std::string& body = sharedReply();
    const std::int64_t before = heappeak::begin();
    for (auto _ : state) {
        nlohmann::json parsed = nlohmann::json::parse(body);
        benchmark::DoNotOptimize(parsed.size());
    }
    heappeak::report(state, before);
}

void timing(benchmark::internal::Benchmark* bench) {
    bench->Unit(benchmark::kMillisecond);
    benchratio::repeated(bench);
}

}  // namespace

BENCHMARK(BM_ReadAndGroup)->Apply(timing);
BENCHMARK(BM_ParseOnly)->Apply(timing);

// The strings repeat the registered function names, so renaming a benchmark means changing them
// too.
int main(int argc, char** argv) {
    return benchratio::runWithRatio(argc, argv,
                                    {.name = "gps_contents",
                                     .caseBenchmark = "BM_ReadAndGroup",
                                     .baselineBenchmark = "BM_ParseOnly",
                                     .limit = 1.5,
                                     .compare = benchratio::Compare::TimeRatio});
}
