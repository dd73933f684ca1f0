#include "platform/engine/log.h"

#include <algorithm>
#include <cstdio>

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

std::vector<LogEntry> MemorySink::takeNew() {
    std::vector<LogEntry> fresh(entries_.begin() + static_cast<std::ptrdiff_t>(taken_), entries_.end());
    taken_ = entries_.size();
    return fresh;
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
    taken_ = 0;
}

}  // namespace engine
