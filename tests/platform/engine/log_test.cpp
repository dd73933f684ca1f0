#include "platform/engine/log.h"

#include <gtest/gtest.h>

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
