#include "platform/engine/log.h"

#include <algorithm>
#include <cstdio>

#include "platform/text/utf8.h"

namespace engine {

std::string_view levelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
    }
    return "info";
}

void Log::write(LogLevel level, std::string_view text) {
    if (sinks_.empty()) return;
    const LogEntry entry{level, std::string(text)};
    for (const auto& sink : sinks_) sink->write(entry);
}

void Log::addSink(std::shared_ptr<LogSink> sink) {
    sinks_.push_back(std::move(sink));
}

void StderrSink::write(const LogEntry& entry) {
    std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(levelName(entry.level).size()),
                 levelName(entry.level).data(), entry.text.c_str());
}

MemorySink::MemorySink(std::size_t maxLines) : maxLines_(std::max<std::size_t>(maxLines, 1)) {}

void MemorySink::write(const LogEntry& entry) {
    if (entries_.size() == maxLines_) entries_.pop_front();
    entries_.push_back(entry);
    ++written_;
}

std::vector<LogEntry> MemorySink::takeNew() {
    const std::size_t firstKept = droppedTotal();
    const std::size_t start = std::max(taken_, firstKept) - firstKept;
    std::vector<LogEntry> fresh(entries_.begin() + static_cast<std::ptrdiff_t>(start), entries_.end());
    taken_ = written_;
    return fresh;
}

std::size_t MemorySink::droppedSinceTaken() const {
    const std::size_t dropped = droppedTotal();
    return dropped > taken_ ? dropped - taken_ : 0;
}

bool MemorySink::contains(std::string_view fragment) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [&](const LogEntry& e) { return e.text.find(fragment) != std::string::npos; });
}

bool MemorySink::contains(LogLevel level, std::string_view fragment) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const LogEntry& e) {
        return e.level == level && e.text.find(fragment) != std::string::npos;
    });
}

std::size_t MemorySink::count(LogLevel level) const {
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

void MemorySink::clear() {
    entries_.clear();
    written_ = 0;
    taken_ = 0;
}

std::string clippedForLog(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    std::size_t cut = limit;
    // Step back to the start of a character that the cut would split.
    std::size_t start = cut;
    while (start > 0 && cut - start < 3 && text::isUtf8Continuation(text[start])) --start;
    if (start < cut && text::utf8CharLength(text, start) > cut - start) cut = start;
    const std::size_t leftOut = text.size() - cut;
    return std::string(text.substr(0, cut)) + "\u2026 (" + std::to_string(leftOut) +
           (leftOut == 1 ? " byte" : " bytes") + " left out)";
}

}  // namespace engine
