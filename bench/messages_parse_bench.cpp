// Parsing a large messages file into a fresh dictionary, against only reading the same text's lines with
// std::getline and copying each: what the parser adds on top of splitting lines and copying them. Four
// sizes and line-end forms, each with its own ratio.

#include <malloc.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ratio.h"
#include "shell/message_keys.h"
#include "shell/messages_file.h"

namespace {

// The app's real keys, cycled with a numeric suffix so that every line has a key of its own; about 55 bytes
// a line, every fourth text holding an escaped line break.
std::string messagesText(std::size_t lines, char lineEnd) {
    std::string text;
    text.reserve(lines * 60);
    for (std::size_t i = 0; i < lines; ++i) {
        text += shell::kMessageKeys[i % shell::kMessageKeys.size()];
        text += std::to_string(i / shell::kMessageKeys.size());
        text += i % 4 == 0 ? ":Some text with\\nan escape in it" : ":Some plain text of one message";
        text += lineEnd;
    }
    return text;
}

const std::string& sharedText(std::size_t lines, char lineEnd) {
    static std::map<std::pair<std::size_t, char>, std::string> texts;
    auto [found, added] = texts.try_emplace({lines, lineEnd});
    if (added) found->second = messagesText(lines, lineEnd);
    return found->second;
}

void BM_ParseMessages(benchmark::State& state, std::size_t lines, char lineEnd) {
    const std::string& text = sharedText(lines, lineEnd);
    {
        shell::Messages check;
        shell::parseMessages(text, check);
        if (check.size() != lines) {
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

void BM_GetlineLines(benchmark::State& state, std::size_t lines, char lineEnd) {
    const std::string& text = sharedText(lines, lineEnd);
    for (auto _ : state) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line, lineEnd)) {
            std::string copy = line;
            benchmark::DoNotOptimize(copy.data());
        }
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.size()));
}

struct TextForm {
    const char* name;
    std::size_t lines;
    char lineEnd;
};

constexpr TextForm kForms[] = {
    {"lf_10000", 10'000, '\n'},
    {"lf_100000", 100'000, '\n'},
    {"cr_10000", 10'000, '\r'},
    {"cr_100000", 100'000, '\r'},
};

std::vector<benchratio::RatioCheck> registerForms() {
    std::vector<benchratio::RatioCheck> checks;
    for (const TextForm& form : kForms) {
        const std::string parse = std::string("BM_ParseMessages/") + form.name;
        const std::string getline = std::string("BM_GetlineLines/") + form.name;
        benchmark::RegisterBenchmark(parse.c_str(), BM_ParseMessages, form.lines, form.lineEnd)
            ->Apply(benchratio::repeated);
        benchmark::RegisterBenchmark(getline.c_str(), BM_GetlineLines, form.lines, form.lineEnd)
            ->Apply(benchratio::repeated);
        checks.push_back({.name = std::string("messages_parse_") + form.name,
                          .caseBenchmark = parse,
                          .baselineBenchmark = getline,
                          .limit = 2.0,
                          .compare = benchratio::Compare::TimeRatio});
    }
    return checks;
}

}  // namespace

int main(int argc, char** argv) {
    // glibc moves its mmap threshold as blocks come and go, so the 100,000-line dictionary's 9 MB came
    // from the heap in some runs and from fresh pages, faulted in one by one, in others: the ratio then
    // swung between 1.7 and 3.5. Fixed thresholds keep large blocks on the heap, so the run measures the
    // parser and not the allocator's mode.
    mallopt(M_MMAP_THRESHOLD, 64 << 20);
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
    return benchratio::runWithRatios(argc, argv, registerForms());
}
