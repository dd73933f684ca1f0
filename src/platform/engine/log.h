#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error };

std::string_view levelName(LogLevel level);

struct LogEntry {
    LogLevel level;
    std::string text;
};

class LogSink {
  public:
    virtual ~LogSink() = default;
    virtual void write(const LogEntry& entry) = 0;
};

// The engine's debug log: every line goes to each sink in the order the sinks were added.
class Log {
  public:
    void info(std::string_view text) { write(LogLevel::Info, text); }
    void warning(std::string_view text) { write(LogLevel::Warning, text); }
    void error(std::string_view text) { write(LogLevel::Error, text); }
    // With no sink attached a line costs nothing.
    void write(LogLevel level, std::string_view text);
    void addSink(std::shared_ptr<LogSink> sink);

  private:
    std::vector<std::shared_ptr<LogSink>> sinks_;
};

class StderrSink final : public LogSink {
  public:
    void write(const LogEntry& entry) override;
};

// Keeps every line in memory, for tests and for the console's `log` command.
class MemorySink final : public LogSink {
  public:
    void write(const LogEntry& entry) override { entries_.push_back(entry); }
    const std::vector<LogEntry>& entries() const { return entries_; }
    // The lines written since the last call.
    std::vector<LogEntry> takeNew();
    bool contains(std::string_view fragment) const;
    bool contains(LogLevel level, std::string_view fragment) const;
    std::size_t count(LogLevel level) const;
    void clear();

  private:
    std::vector<LogEntry> entries_;
    std::size_t taken_ = 0;
};

}  // namespace engine
