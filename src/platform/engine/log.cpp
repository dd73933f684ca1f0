/*
 * Passes each log line to the attached sinks, one writing to stderr and one keeping recent lines
 * in memory. The memory sink first clips an oversized line, then drops old lines until the new one
 * fits, and enlarges its ring when no slot is free. Running totals of lines written and lines
 * taken let a reader poll for new lines and learn how many it missed. They count from the last
 * clear(), not from the ring's start.
 */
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
    // Lengths are passed explicitly because a string_view need not end in a null character.
    std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(name.size()), name.data(),
                 static_cast<int>(text.size()), text.data());
}

MemorySink::MemorySink(std::size_t maxLines, std::size_t maxBytes)
    : maxLines_(std::max<std::size_t>(maxLines, 1)), maxBytes_(std::max<std::size_t>(maxBytes, 1)) {}

namespace {

// The text as a sink of `maxBytes` keeps it clipped, with its note, to fit where the note fits.
std::string clippedToFit(std::string_view text, std::size_t maxBytes) {
    std::size_t limit = maxBytes;
    std::string clipped = clippedForLog(text, limit);
    // The note adds to the clipped text, so the limit shrinks by the excess until the whole fits.
    // For 1000 ASCII bytes and a maximum of 100, the first try has 100 bytes plus a 24-byte note;
    // the limit drops to 76 and the result is exactly 100. At limit 0 the note stands alone, even
    // if it is larger than the maximum.
    while (clipped.size() > maxBytes && limit > 0) {
        limit -= std::min(limit, clipped.size() - maxBytes);
        clipped = clippedForLog(text, limit);
    }
    return clipped;
}

// The ring's slots before it first doubles.
constexpr std::size_t kFirstSlots = 16;

}  // namespace

void MemorySink::dropOldest() {
    LogEntry& slot = slots_[oldest_];
    // The size must be subtracted before the text is emptied.
    keptBytes_ -= slot.text.size();
    if (slot.text.capacity() > kReusedSlotBytes)
        std::string().swap(slot.text);
    else
        slot.text.clear();
    oldest_ = wrapped(oldest_ + 1);
    --kept_;
}

void MemorySink::grow() {
    // With the default bound the ring goes 16, 32, 64 and so on to 512, then 1000. A bound below
    // 16 is reached in one step.
    const std::size_t slots = std::min(std::max(2 * slots_.size(), kFirstSlots), maxLines_);
    std::vector<LogEntry> grown;
    grown.reserve(slots);
    // Moving the lines oldest first unrolls the ring, which is why oldest_ can return to 0.
    // wrapped() depends on the old slot count, so slots_ is replaced after this loop.
    for (std::size_t i = 0; i < kept_; ++i) grown.push_back(std::move(slots_[wrapped(oldest_ + i)]));
    grown.resize(slots, LogEntry{LogLevel::Info, {}});
    slots_ = std::move(grown);
    oldest_ = 0;
}

void MemorySink::write(LogLevel level, std::string_view text) {
    if (text.size() > maxBytes_)
        keep(level, clippedToFit(text, maxBytes_));
    else
        keep(level, text);
}

void MemorySink::keep(LogLevel level, std::string_view text) {
    // Counted before anything is dropped, and matched by ++kept_ at the end, so that written_
    // minus kept_ is the number of dropped lines. The loop's kept_ > 0 test ends it when a clipped
    // note alone exceeds the byte bound.
    ++written_;
    while (kept_ > 0 && (kept_ >= maxLines_ || keptBytes_ + text.size() > maxBytes_)) dropOldest();
    // The loop above leaves kept_ below maxLines_, so a full ring still has room to grow here.
    if (kept_ == slots_.size()) grow();
    LogEntry& slot = slots_[wrapped(oldest_ + kept_)];
    slot.level = level;
    // A short line goes into the slot's own buffer, which a dropped line left empty; a longer one gets a
    // buffer of just its size.
    if (text.size() > kReusedSlotBytes) {
        std::string(text).swap(slot.text);
    } else {
        slot.text.clear();
        slot.text.append(text);
    }
    keptBytes_ += text.size();
    ++kept_;
}

const LogEntry& MemorySink::keptAt(std::size_t index) const {
    return slots_[wrapped(oldest_ + index)];
}

std::size_t MemorySink::heldBytes() const {
    std::size_t held = 0;
    // A capacity no larger than an empty string's is the string's built-in buffer, not an
    // allocation. Slots of dropped lines count too, for the buffers they retain.
    for (const LogEntry& slot : slots_)
        if (slot.text.capacity() > std::string().capacity()) held += slot.text.capacity();
    return held;
}

std::vector<LogEntry> MemorySink::entries() const {
    std::vector<LogEntry> lines;
    lines.reserve(kept_);
    for (std::size_t i = 0; i < kept_; ++i) lines.push_back(keptAt(i));
    return lines;
}

std::vector<LogEntry> MemorySink::takeNew() {
    const std::size_t firstKept = droppedTotal();
    std::vector<LogEntry> fresh;
    // firstKept is the running number of the oldest kept line. With 10 written and 4 kept it is 6:
    // if 8 were taken, reading starts at index 2 and gives two lines; if 3 were taken, it starts
    // at 0 and gives all four.
    for (std::size_t i = std::max(taken_, firstKept) - firstKept; i < kept_; ++i) fresh.push_back(keptAt(i));
    taken_ = written_;
    return fresh;
}

// Ask before takeNew(), which moves taken_ up to written_ and so brings this to 0. With 6 dropped
// and 3 taken, the answer is 3.
std::size_t MemorySink::droppedSinceTaken() const {
    const std::size_t dropped = droppedTotal();
    return dropped > taken_ ? dropped - taken_ : 0;
}

bool MemorySink::contains(std::string_view fragment) const {
    for (std::size_t i = 0; i < kept_; ++i)
        if (keptAt(i).text.find(fragment) != std::string::npos) return true;
    return false;
}

bool MemorySink::contains(LogLevel level, std::string_view fragment) const {
    for (std::size_t i = 0; i < kept_; ++i) {
        const LogEntry& line = keptAt(i);
        if (line.level == level && line.text.find(fragment) != std::string::npos) return true;
    }
    return false;
}

std::size_t MemorySink::count(LogLevel level) const {
    std::size_t found = 0;
    for (std::size_t i = 0; i < kept_; ++i) found += keptAt(i).level == level ? 1 : 0;
    return found;
}

void MemorySink::clear() {
    slots_ = {};
    oldest_ = 0;
    kept_ = 0;
    keptBytes_ = 0;
    written_ = 0;
    // Must go back together with written_: a leftover higher count would make takeNew() skip the
    // lines written next.
    taken_ = 0;
}

std::string clippedForLog(std::string_view text, std::size_t limit) {
    if (text.size() <= limit) return std::string(text);
    std::size_t cut = limit;
    // Step back to the start of a character that the cut would split.
    std::size_t start = cut;
    while (start > 0 && cut - start < 3 && text::isUtf8Continuation(text[start])) --start;
    // Cuts before the character if it reaches past the limit. For "año" (4 bytes) and limit 2, the
    // cut falls inside the two-byte ñ, so it moves back to 1 and the note reports 3 bytes. The
    // limit bounds the text alone; the note comes on top.
    if (start < cut && text::utf8CharLength(text, start) > cut - start) cut = start;
    const std::size_t leftOut = text.size() - cut;
    return std::string(text.substr(0, cut)) + "\u2026 (" + std::to_string(leftOut) +
           (leftOut == 1 ? " byte" : " bytes") + " left out)";
}

}  // namespace engine
