#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace shell {

// The message dictionary: every key and text lives in one owned buffer, and the table holds their offsets,
// with an open-addressing index over the keys.
class Messages {
  public:
    // The text of `key`; it stays valid until the dictionary is next parsed into or cleared.
    std::optional<std::string_view> lookup(std::string_view key) const;
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    void clear();

  private:
    friend void parseMessages(std::string_view body, Messages& into);

    // The key starts at `keyStart`; its text follows the colon after it. Offsets and hashes take 32 bits
    // to keep the table small, so a dictionary holds at most 4 GiB of text.
    struct Entry {
        std::uint32_t keyStart;
        std::uint32_t hash;
        std::uint32_t keyLength;
        std::uint32_t textLength;
    };

    std::string_view keyOf(const Entry& entry) const;
    std::string_view textOf(const Entry& entry) const;
    // The slot that holds `key`, or the empty slot where it would go.
    std::size_t slotFor(std::string_view key, std::uint32_t hash) const;
    // Copies the key and text of one line (without its line break) to the end of the buffer, its escapes
    // undone there, and fetches the key's slot ahead; nothing for a line without a colon.
    std::optional<Entry> stage(std::string_view line);
    // Adds a staged line unless its key is there already; the bytes of such a line stay unused.
    void commit(const Entry& entry);
    // Makes room in the index for `count` entries.
    void growIndexFor(std::size_t count);

    std::string buffer_;
    std::vector<Entry> entries_;
    std::vector<std::uint32_t> slots_;  // entry index + 1; 0 marks an empty slot
};

// Reads a messages file into `into`: one "key:text" per line (LF, CR LF or CR), the two characters
// backslash and "n" standing for a line break. The text ends at the next colon. A line without a colon is
// skipped, a key keeps its first text (also one that `into` held already), and a byte-order mark at the
// start is dropped. One pass over the body. Lines past 4 GiB of kept text are not read.
void parseMessages(std::string_view body, Messages& into);

}  // namespace shell
