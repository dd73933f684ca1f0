// A recognised target's metadata text of 10,000 lines (about 1 MB) split into lines and sorted into the
// recognition screen's item lists, against splitting the same text at line feeds and each line at "|"
// into one std::vector<std::string>: what finding the prefix and removing it add to the splitting. Both
// keep their lists from one iteration to the next, emptied, as the screen keeps its item lists.

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/engine.h"
#include "platform/engine/object.h"
#include "platform/engine/scene.h"
#include "platform/text/strings.h"
#include "ratio.h"
#include "recognition/cloud_content_manager.h"

namespace {

constexpr std::size_t kLines = 10'000;
constexpr std::size_t kItemsPerLine = 3;
constexpr std::size_t kPrefixes = std::size(recognition::kMetadataPrefixes);

std::string padded(std::size_t number) {
    std::string digits = std::to_string(number);
    return std::string(digits.size() < 5 ? 5 - digits.size() : 0, '0') + digits;
}

// Lines of about 100 bytes, the seven prefixes in turn, each line three "|"-separated URLs.
std::string metadataText() {
    std::string text;
    text.reserve(kLines * 104);
    std::size_t item = 0;
    for (std::size_t i = 0; i < kLines; ++i) {
        if (i > 0) text += '\n';
        text += recognition::kMetadataPrefixes[i % kPrefixes].prefix;
        for (std::size_t j = 0; j < kItemsPerLine; ++j) {
            if (j > 0) text += '|';
            text += "http://cdn.test/items/" + padded(item++) + ".dat";
        }
    }
    return text;
}

const std::string& sharedText() {
    static const std::string text = metadataText();
    return text;
}

// The lines of the text, as the hand-over of a recognised target splits them.
std::vector<std::string_view> lines(const std::string& text) {
    return text::splitViews(text, '\n');
}

std::size_t itemCount(const player::ItemLists& lists) {
    std::size_t count = 0;
    for (const auto& type : player::kContentTypes) count += (lists.*type.items).size();
    return count;
}

std::size_t splitItemCount(const std::string& text) {
    std::size_t count = 0;
    for (const std::string_view line : lines(text)) count += text::split(line, '|').size();
    return count;
}

// The recognition screen's controller, alone in a scene. No frame runs, so it never starts and sends no
// request: sorting the lines needs only the object.
void BM_RevisarContenidos(benchmark::State& state) {
    const std::string& text = sharedText();
    engine::Engine engine;
    engine.registerScene("Metadata", [](engine::Scene& scene) {
        scene.addObject("ContentManager").addComponent<recognition::CloudContentManager>();
    });
    engine.loadSceneNow("Metadata");
    auto& host = *engine.activeScene()->find("ContentManager")->component<recognition::CloudContentManager>();
    host.revisarContenidos(lines(text));
    if (itemCount(host) != splitItemCount(text)) {
        state.SkipWithError("the lists do not hold every item");
        return;
    }
    for (auto _ : state) {
        host.clear();
        host.revisarContenidos(lines(text));
        benchmark::DoNotOptimize(host.audios.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_SplitLinesAndItems(benchmark::State& state) {
    const std::string& text = sharedText();
    std::vector<std::string> items;
    for (auto _ : state) {
        items.clear();
        for (const std::string_view line : lines(text))
            for (const std::string_view item : text::splitViews(line, '|')) items.emplace_back(item);
        benchmark::DoNotOptimize(items.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void timing(benchmark::internal::Benchmark* bench) {
    bench->Unit(benchmark::kMicrosecond);
    benchratio::repeated(bench);
}

}  // namespace

BENCHMARK(BM_RevisarContenidos)->Apply(timing);
BENCHMARK(BM_SplitLinesAndItems)->Apply(timing);

int main(int argc, char** argv) {
    return benchratio::runWithRatio(argc, argv,
                                    {.name = "metadata",
                                     .caseBenchmark = "BM_RevisarContenidos",
                                     .baselineBenchmark = "BM_SplitLinesAndItems",
                                     .limit = 2.0,
                                     .compare = benchratio::Compare::TimeRatio});
}
