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
    for (const auto& sink : sinks_) sink->write(level, text);
}

void Log::addSink(std::shared_ptr<LogSink> sink) {
    sinks_.push_back(std::move(sink));
}

void StderrSink::write(LogLevel level, std::string_view text) {
    const std::string_view name = levelName(level);
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(name.size()), name.data(),
                 static_cast<int>(text.size()), text.data());
}

MemorySink::MemorySink(std::size_t maxLines) : maxLines_(std::max<std::size_t>(maxLines, 1)) {}

void MemorySink::write(LogLevel level, std::string_view text) {
    ++written_;
    if (ring_.size() < maxLines_) {
        ring_.push_back({level, std::string(text)});
        return;
    }
    LogEntry& slot = ring_[oldest_];
    slot.level = level;
    slot.text.assign(text);
    oldest_ = (oldest_ + 1) % maxLines_;
}

const LogEntry& MemorySink::keptAt(std::size_t index) const {
    return ring_[(oldest_ + index) % ring_.size()];
}

std::vector<LogEntry> MemorySink::entries() const {
    std::vector<LogEntry> lines;
    lines.reserve(kept());
    for (std::size_t i = 0; i < kept(); ++i) lines.push_back(keptAt(i));
    return lines;
}

std::vector<LogEntry> MemorySink::takeNew() {
    const std::size_t firstKept = droppedTotal();
    std::vector<LogEntry> fresh;
    for (std::size_t i = std::max(taken_, firstKept) - firstKept; i < kept(); ++i) fresh.push_back(keptAt(i));
    taken_ = written_;
    return fresh;
}

std::size_t MemorySink::droppedSinceTaken() const {
    const std::size_t dropped = droppedTotal();
    return dropped > taken_ ? dropped - taken_ : 0;
}

bool MemorySink::contains(std::string_view fragment) const {
    return std::any_of(ring_.begin(), ring_.end(),
                       [&](const LogEntry& e) { return e.text.find(fragment) != std::string::npos; });
}

bool MemorySink::contains(LogLevel level, std::string_view fragment) const {
    return std::any_of(ring_.begin(), ring_.end(), [&](const LogEntry& e) {
        return e.level == level && e.text.find(fragment) != std::string::npos;
    });
}

std::size_t MemorySink::count(LogLevel level) const {
    return static_cast<std::size_t>(
        std::count_if(ring_.begin(), ring_.end(), [&](const LogEntry& e) { return e.level == level; }));
}

void MemorySink::clear() {
    ring_.clear();
    oldest_ = 0;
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
