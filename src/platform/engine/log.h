#pragma once

#include <cstddef>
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
    // The text lives only for the call.
    virtual void write(LogLevel level, std::string_view text) = 0;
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
    void write(LogLevel level, std::string_view text) override;
};

// Keeps the latest lines in memory, for tests and for the console's `log` command: at most maxLines lines
// and maxBytes bytes of text. Each new line drops the oldest ones until both bounds hold; a line longer than
// maxBytes is kept clipped to it, note included (clippedForLog). The lines live in a ring of slots: a dropped
// line's slot keeps a buffer of up to kReusedSlotBytes for the next line, and gives a larger one back.
class MemorySink final : public LogSink {
  public:
    static constexpr std::size_t kDefaultMaxLines = 1000;
    static constexpr std::size_t kDefaultMaxBytes = std::size_t{8} << 20;
    static constexpr std::size_t kReusedSlotBytes = 256;

    // Keeps at least one line.
    explicit MemorySink(std::size_t maxLines = kDefaultMaxLines, std::size_t maxBytes = kDefaultMaxBytes);

    void write(LogLevel level, std::string_view text) override;
    // The lines kept, oldest first.
    std::vector<LogEntry> entries() const;
    // The kept lines written since the last call.
    std::vector<LogEntry> takeNew();
    // How many lines written since the last takeNew() were dropped before it could return them.
    std::size_t droppedSinceTaken() const;
    // These look at the kept lines only.
    bool contains(std::string_view fragment) const;
    bool contains(LogLevel level, std::string_view fragment) const;
    std::size_t count(LogLevel level) const;
    // The bytes of text of the kept lines, and the bytes every slot holds allocated for text.
    std::size_t keptBytes() const { return keptBytes_; }
    std::size_t heldBytes() const;
    void clear();

  private:
    std::size_t droppedTotal() const { return written_ - kept_; }
    // A ring position below twice the slot count, brought into the ring.
    std::size_t wrapped(std::size_t position) const {
        return position >= slots_.size() ? position - slots_.size() : position;
    }
    // The kept line at `index`, 0 the oldest.
    const LogEntry& keptAt(std::size_t index) const;
    // Stores a text within both bounds in the slot after the newest line, dropping the oldest lines first.
    void keep(LogLevel level, std::string_view text);
    void dropOldest();
    // Doubles the ring, up to maxLines_ slots, with the kept lines moved to its start.
    void grow();

    std::size_t maxLines_;
    std::size_t maxBytes_;
    // The ring: kept_ lines from oldest_ on, wrapping; it grows by doubling up to maxLines_ slots.
    std::vector<LogEntry> slots_;
    std::size_t oldest_ = 0;
    std::size_t kept_ = 0;
    std::size_t keptBytes_ = 0;
    std::size_t written_ = 0;  // every line since the last clear(), kept or dropped
    std::size_t taken_ = 0;    // the lines, counted like written_, that takeNew() has gone past
};

// The text cut to at most `limit` bytes, never inside a UTF-8 character, followed by a note of how many
// bytes were left out: "abc… (1234 bytes left out)". A text within the limit is returned as it is.
inline constexpr std::size_t kLoggedTextLimit = 4096;
std::string clippedForLog(std::string_view text, std::size_t limit = kLoggedTextLimit);

}  // namespace engine
