// Parsing a large messages file into a fresh map, against only reading the same text's lines with
// std::getline: what the parser adds on top of splitting lines and copying them.

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "ratio.h"
#include "shell/messages_file.h"

namespace {

constexpr std::size_t kLines = 10'000;

// About 40 bytes a line; every fourth text holds an escaped line break.
std::string messagesText() {
    std::string text;
    text.reserve(kLines * 44);
    for (std::size_t i = 0; i < kLines; ++i) {
        const std::string key = "key" + std::to_string(i);
        text += key;
        text += i % 4 == 0 ? ":Some text with\\nan escape in it" : ":Some plain text of one message";
        text += '\n';
    }
    return text;
}

const std::string& sharedText() {
    static const std::string text = messagesText();
    return text;
}

void BM_ParseMessages(benchmark::State& state) {
    const std::string& text = sharedText();
    {
        shell::Messages check;
        shell::parseMessages(text, check);
        if (check.size() != kLines) {
            state.SkipWithError("the parser did not keep every line");
            return;
        }
    }
    for (auto _ : state) {
        shell::Messages messages;
        shell::parseMessages(text, messages);
        benchmark::DoNotOptimize(messages);
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

void BM_GetlineLines(benchmark::State& state) {
    const std::string& text = sharedText();
    for (auto _ : state) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            std::string copy = line;
            benchmark::DoNotOptimize(copy.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

}  // namespace

BENCHMARK(BM_ParseMessages)->Apply(benchratio::repeated);
BENCHMARK(BM_GetlineLines)->Apply(benchratio::repeated);

int main(int argc, char** argv) {
    return benchratio::runWithRatio(argc, argv,
                                    {.name = "messages_parse",
                                     .caseBenchmark = "BM_ParseMessages",
                                     .baselineBenchmark = "BM_GetlineLines",
                                     .limit = 3.0,
                                     .compare = benchratio::Compare::TimeRatio});
}
