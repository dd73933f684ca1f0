#include "shell/messages_file.h"

#include <algorithm>
#include <array>
#include <functional>
#include <limits>

namespace shell {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kFirstIndexSize = 16;
constexpr std::size_t kMaxTextBytes = std::numeric_limits<std::uint32_t>::max();

struct LineBreak {
    std::size_t at;
    std::size_t length;  // 0 after a last line without one
};

// The line breaks of a body in order. The next LF and the next CR are each searched for once and kept
// until a line start passes them, so a body with only one of the two is not rescanned line after line.
class LineBreaks {
  public:
    explicit LineBreaks(std::string_view body)
        : body_(body), nextLf_(positionOf('\n', 0)), nextCr_(positionOf('\r', 0)) {}

    LineBreak after(std::size_t lineStart) {
        if (nextLf_ < lineStart) nextLf_ = positionOf('\n', lineStart);
        if (nextCr_ < lineStart) nextCr_ = positionOf('\r', lineStart);
        const std::size_t at = std::min(nextLf_, nextCr_);
        if (at == body_.size()) return {at, 0};
        const bool crLf = body_[at] == '\r' && at + 1 < body_.size() && body_[at + 1] == '\n';
        return {at, crLf ? 2u : 1u};
    }

  private:
    std::size_t positionOf(char c, std::size_t from) const {
        return std::min(body_.find(c, from), body_.size());
    }

    std::string_view body_;
    std::size_t nextLf_;
    std::size_t nextCr_;
};

// Replaces each backslash-n pair from `start` on by a line break, shortening the string.
void unescapeLineBreaksFrom(std::string& buffer, std::size_t start) {
    std::size_t write = start;
    for (std::size_t read = start; read < buffer.size(); ++read, ++write) {
        const bool escape = buffer[read] == '\\' && read + 1 < buffer.size() && buffer[read + 1] == 'n';
        buffer[write] = escape ? '\n' : buffer[read];
        if (escape) ++read;
    }
    buffer.resize(write);
}

std::uint32_t hashOf(std::string_view key) {
    const std::uint64_t hash = std::hash<std::string_view>{}(key);
    return static_cast<std::uint32_t>(hash ^ (hash >> 32));
}

}  // namespace

std::optional<std::string_view> Messages::lookup(std::string_view key) const {
    if (slots_.empty()) return std::nullopt;
    const std::uint32_t held = slots_[slotFor(key, hashOf(key))];
    if (held == 0) return std::nullopt;
    return textOf(entries_[held - 1]);
}

void Messages::clear() {
    buffer_.clear();
    entries_.clear();
    slots_.clear();
}

std::string_view Messages::keyOf(const Entry& entry) const {
    return std::string_view(buffer_).substr(entry.keyStart, entry.keyLength);
}

std::string_view Messages::textOf(const Entry& entry) const {
    return std::string_view(buffer_).substr(entry.keyStart + entry.keyLength + 1, entry.textLength);
}

std::size_t Messages::slotFor(std::string_view key, std::uint32_t hash) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const std::uint32_t held = slots_[slot];
        if (held == 0) return slot;
        const Entry& entry = entries_[held - 1];
        if (entry.hash == hash && keyOf(entry) == key) return slot;
    }
}

// Keeps the index at most half full, so that probing stays short and always meets an empty slot.
void Messages::growIndexFor(std::size_t count) {
    if (count * 2 <= slots_.size()) return;
    std::size_t size = std::max(kFirstIndexSize, slots_.size() * 2);
    while (size < count * 2) size *= 2;
    slots_.assign(size, 0);
    const std::size_t mask = size - 1;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        std::size_t slot = entries_[i].hash & mask;
        while (slots_[slot] != 0) slot = (slot + 1) & mask;
        slots_[slot] = static_cast<std::uint32_t>(i + 1);
    }
}

std::optional<Messages::Entry> Messages::stage(std::string_view line) {
    const std::size_t lineStart = buffer_.size();
    std::size_t keyLength = line.find(':');
    if (keyLength == std::string_view::npos || lineStart + line.size() > kMaxTextBytes) return std::nullopt;
    std::string_view kept = line;
    if (line.find('\\') != std::string_view::npos) {
        // Undoing the escapes first: the key and the text end at colons of the unescaped line.
        buffer_.append(line);
        unescapeLineBreaksFrom(buffer_, lineStart);
        kept = std::string_view(buffer_).substr(lineStart);
        keyLength = kept.find(':');
    }
    const std::string_view rest = kept.substr(keyLength + 1);
    const std::size_t textLength = std::min(rest.find(':'), rest.size());
    const std::uint32_t hash = hashOf(kept.substr(0, keyLength));
    __builtin_prefetch(&slots_[hash & (slots_.size() - 1)]);
    const std::size_t keptLength = keyLength + 1 + textLength;
    if (kept.data() == line.data())
        buffer_.append(line.substr(0, keptLength));
    else
        buffer_.resize(lineStart + keptLength);
    return Entry{static_cast<std::uint32_t>(lineStart), hash, static_cast<std::uint32_t>(keyLength),
                 static_cast<std::uint32_t>(textLength)};
}

void Messages::commit(const Entry& entry) {
    std::uint32_t& slot = slots_[slotFor(keyOf(entry), entry.hash)];
    if (slot != 0) return;
    entries_.push_back(entry);
    slot = static_cast<std::uint32_t>(entries_.size());
}

// Lines are staged a batch at a time and then committed in file order, so that the index slots of a batch
// are fetched from memory while the next lines are read instead of one after another. The index has room
// for a whole batch before its lines are staged, so a prefetched slot stays the one that is probed.
void parseMessages(std::string_view body, Messages& into) {
    constexpr std::size_t kBatch = 16;
    if (body.starts_with(kByteOrderMark)) body.remove_prefix(kByteOrderMark.size());
    into.buffer_.reserve(into.buffer_.size() + body.size());
    std::array<Messages::Entry, kBatch> staged;
    std::size_t stagedCount = 0;
    const auto commitStaged = [&] {
        for (std::size_t i = 0; i < stagedCount; ++i) into.commit(staged[i]);
        stagedCount = 0;
    };
    LineBreaks breaks(body);
    into.growIndexFor(into.size() + kBatch);
    for (std::size_t start = 0; start < body.size();) {
        const LineBreak lineBreak = breaks.after(start);
        if (auto entry = into.stage(body.substr(start, lineBreak.at - start))) staged[stagedCount++] = *entry;
        start = lineBreak.at + lineBreak.length;
        if (stagedCount == kBatch) {
            commitStaged();
            into.growIndexFor(into.size() + kBatch);
        }
    }
    commitStaged();
}

}  // namespace shell
