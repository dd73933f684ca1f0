#include "platform/engine/log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <vector>

namespace engine {
namespace {

std::vector<std::string> texts(const std::vector<LogEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& entry : entries) out.push_back(entry.text);
    return out;
}

void writeLines(MemorySink& sink, std::initializer_list<const char*> lines) {
    for (const char* line : lines) sink.write(LogLevel::Info, line);
}

TEST(MemorySinkTest, KeepsTheLatestLinesAndTakesWhatIsStillKept) {
    MemorySink sink(3);
    writeLines(sink, {"one", "two"});
    EXPECT_EQ(texts(sink.takeNew()), (std::vector<std::string>{"one", "two"}));
    writeLines(sink, {"three", "four", "five", "six"});
    EXPECT_EQ(sink.entries().size(), 3u);
    EXPECT_EQ(sink.entries().front().text, "four");
    EXPECT_FALSE(sink.contains("three"));
    EXPECT_TRUE(sink.contains("six"));
    EXPECT_EQ(sink.count(LogLevel::Info), 3u);
    // "three" was written after the last take and dropped before this one.
    EXPECT_EQ(sink.droppedSinceTaken(), 1u);
    EXPECT_EQ(texts(sink.takeNew()), (std::vector<std::string>{"four", "five", "six"}));
    EXPECT_EQ(sink.droppedSinceTaken(), 0u);
    EXPECT_TRUE(sink.takeNew().empty());
    writeLines(sink, {"seven"});
    EXPECT_EQ(texts(sink.takeNew()), (std::vector<std::string>{"seven"}));
    sink.clear();
    writeLines(sink, {"eight"});
    EXPECT_EQ(sink.droppedSinceTaken(), 0u);
    EXPECT_EQ(texts(sink.takeNew()), (std::vector<std::string>{"eight"}));
}

TEST(MemorySinkTest, ALogThroughABoundedSinkKeepsOnlyItsBound) {
    Log log;
    auto sink = std::make_shared<MemorySink>(100);
    log.addSink(sink);
    for (int i = 0; i < 10000; ++i) log.info("entry " + std::to_string(i));
    EXPECT_EQ(sink->entries().size(), 100u);
    EXPECT_EQ(sink->entries().front().text, "entry 9900");
    EXPECT_EQ(sink->droppedSinceTaken(), 9900u);
}

TEST(MemorySinkTest, TheByteBoundDropsTheOldestLinesAndClipsALongerLine) {
    MemorySink sink(100, 10);
    writeLines(sink, {"aaaa", "bbbb", "cccc"});
    EXPECT_EQ(texts(sink.entries()), (std::vector<std::string>{"bbbb", "cccc"}));
    EXPECT_EQ(sink.keptBytes(), 8u);
    EXPECT_EQ(sink.droppedSinceTaken(), 1u);

    MemorySink narrow(100, 40);
    writeLines(narrow, {"old"});
    narrow.write(LogLevel::Info, std::string(1000, 'x'));
    ASSERT_EQ(narrow.entries().size(), 1u);
    const std::string kept = narrow.entries().front().text;
    EXPECT_LE(kept.size(), 40u);
    EXPECT_TRUE(kept.starts_with("xxxx")) << kept;
    EXPECT_TRUE(kept.ends_with(" bytes left out)")) << kept;
    EXPECT_EQ(narrow.keptBytes(), kept.size());
}

// A big line that leaves the log leaves no allocation behind: the lines after it hold what they need.
TEST(MemorySinkTest, ADroppedLineGivesItsMemoryBack) {
    MemorySink sink(2);
    sink.write(LogLevel::Info, std::string(std::size_t{1} << 20, 'x'));
    EXPECT_GE(sink.heldBytes(), std::size_t{1} << 20);
    for (int i = 0; i < 4; ++i) writeLines(sink, {"a line of some length, past the short-string size"});
    EXPECT_LT(sink.heldBytes(), 1024u);
    EXPECT_EQ(sink.keptBytes(), 2 * std::string("a line of some length, past the short-string size").size());
}

// The sink against a plain list of the latest lines under the same two bounds. The byte bound drops lines
// before the line bound is reached, so the ring wraps and grows with its oldest line anywhere in it; lines
// past the slots' reused size take buffers of their own, and none is kept once dropped.
TEST(MemorySinkTest, KeepsWhatAPlainListOfTheLatestLinesKeeps) {
    struct RingCase {
        std::size_t maxLines;
        std::size_t maxBytes;
        // Lines come in runs of `run`, long ones and short ones in turn, a byte or two more every other line.
        std::size_t longLength;
        std::size_t shortLength;
        std::size_t run;
    };
    const RingCase cases[] = {
        {5, 1000, 10, 3, 7},    // the line bound alone
        {100, 200, 40, 2, 20},  // the byte bound, then many short lines that grow the ring
        {30, 2000, 600, 5, 9},  // lines past the reused size
        {1, 50, 45, 0, 3},      // a single slot
    };
    for (const RingCase& c : cases) {
        MemorySink sink(c.maxLines, c.maxBytes);
        std::deque<std::string> model;
        std::size_t modelBytes = 0;
        std::size_t dropped = 0;
        for (std::size_t i = 0; i < 400; ++i) {
            std::string line = std::to_string(i) + ":";
            const std::size_t length = ((i / c.run) % 2 == 0 ? c.longLength : c.shortLength) + i % 3;
            line.resize(std::max(line.size(), length), '.');
            while (!model.empty() && (model.size() >= c.maxLines || modelBytes + line.size() > c.maxBytes)) {
                modelBytes -= model.front().size();
                model.pop_front();
                ++dropped;
            }
            modelBytes += line.size();
            model.push_back(line);
            sink.write(LogLevel::Info, line);
            ASSERT_EQ(texts(sink.entries()), std::vector<std::string>(model.begin(), model.end()))
                << "limits " << c.maxLines << "/" << c.maxBytes << ", line " << i;
            ASSERT_EQ(sink.keptBytes(), modelBytes);
            ASSERT_LE(sink.heldBytes(), modelBytes + 2 * c.maxLines * MemorySink::kReusedSlotBytes);
        }
        EXPECT_EQ(sink.droppedSinceTaken(), dropped);
        EXPECT_EQ(texts(sink.takeNew()), std::vector<std::string>(model.begin(), model.end()));
    }
}

struct ClipCase {
    std::string text;
    std::size_t limit;
    std::string clipped;
};

TEST(ClippedForLogTest, CutsAtTheLimitWithoutSplittingACharacterAndCountsWhatIsLeftOut) {
    const ClipCase cases[] = {
        {"", 0, ""},
        {"login_correcto", 14, "login_correcto"},
        {"login_correcto", 5, "login\u2026 (9 bytes left out)"},
        {"abc", 0, "\u2026 (3 bytes left out)"},
        {"añb", 2, "a\u2026 (3 bytes left out)"},  // ñ is two bytes
        {"a€b", 3, "a\u2026 (4 bytes left out)"},  // € is three
        {"a😀b", 4, "a\u2026 (5 bytes left out)"},  // 😀 is four
        {"a😀b", 5, "a😀\u2026 (1 byte left out)"},
        {"\x80\x80\x80\x80\x80", 2, "\x80\x80\u2026 (3 bytes left out)"},  // bad bytes are cut anywhere
        {std::string(10000, '|'), 100, std::string(100, '|') + "\u2026 (9900 bytes left out)"},
    };
    for (const auto& c : cases) EXPECT_EQ(clippedForLog(c.text, c.limit), c.clipped) << c.text;
}

}  // namespace
}  // namespace engine
