#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/directions/directions_client.h"

namespace directions {
namespace {

constexpr unsigned char kFirstCharacter = 63;  // "?"
constexpr std::uint32_t kAlphabetSize = 64;    // "?" to "~"
constexpr std::uint32_t kContinuation = 0x20;  // another chunk of the same value follows
constexpr std::uint32_t kChunkBits = 0x1f;
constexpr int kMaxShift = 35;  // seven chunks: enough for any 32-bit value
constexpr double kPrecision = 1e5;

text::Error rejection(std::string_view reason, std::size_t offset) {
    return text::failure("The encoded path " + std::string(reason) + " at offset " + std::to_string(offset));
}

std::int32_t unzigzag(std::uint32_t zigzag) {
    return static_cast<std::int32_t>((zigzag >> 1) ^ (0u - (zigzag & 1)));
}

// Each value ends with its one character below the continuation range; counting those sizes the path.
// Eight characters at a time: adding one to a character of the alphabet moves it to 64..127 without a
// carry and keeps its continuation bit, so the characters whose bit stays clear end a value; a multiply
// adds up the eight flags. Text outside the alphabet only makes the count (a capacity) wrong; the decoder
// rejects it.
std::size_t valueCount(std::string_view encoded) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kContinuationBits = kOnes * kContinuation;
    std::size_t count = 0;
    std::size_t offset = 0;
    for (; offset + 8 <= encoded.size(); offset += 8) {
        std::uint64_t word;
        std::memcpy(&word, encoded.data() + offset, sizeof word);
        const std::uint64_t ends = (~(word + kOnes) & kContinuationBits) >> 5;
        count += (ends * kOnes) >> 56;
    }
    for (; offset < encoded.size(); ++offset)
        count += static_cast<unsigned char>(encoded[offset]) < kFirstCharacter + kContinuation;
    return count;
}

// The character's chunk; far above the alphabet's 64 for a character below "?".
std::uint32_t pieceAt(std::string_view encoded, std::size_t offset) {
    return static_cast<unsigned char>(encoded[offset]) - kFirstCharacter;
}

// The offset of the value that holds the character at `offset`: just after the nearest character before it
// that ends a value. Every character before `offset` is in the alphabet.
std::size_t valueStart(std::string_view encoded, std::size_t offset) {
    while (offset > 0 && (pieceAt(encoded, offset - 1) & kContinuation) != 0) --offset;
    return offset;
}

enum class Fault { None, OutOfRange, CutShort, Overflow };

// Reads the value at `offset` into `zigzag` and moves `offset` past it; on a fault, `offset` is left on the
// character at fault (the text's end for a value cut short).
Fault readLongValue(std::string_view encoded, std::size_t& offset, std::uint32_t& zigzag) {
    std::uint64_t bits = 0;
    for (int shift = 0; shift < kMaxShift; shift += 5) {
        if (offset == encoded.size()) return Fault::CutShort;
        const std::uint32_t piece = pieceAt(encoded, offset);
        if (piece >= kAlphabetSize) return Fault::OutOfRange;
        ++offset;
        bits |= std::uint64_t{piece & kChunkBits} << shift;
        if ((piece & kContinuation) == 0) {
            zigzag = static_cast<std::uint32_t>(bits);
            return bits > UINT32_MAX ? Fault::Overflow : Fault::None;
        }
    }
    return Fault::Overflow;
}

// The same. Most values of a street route take one or two chunks: those are read with no loop. A piece
// below the continuation range is both in the alphabet and the value's last.
Fault readValue(std::string_view encoded, std::size_t& offset, std::uint32_t& zigzag) {
    if (offset + 2 <= encoded.size()) {
        const std::uint32_t first = pieceAt(encoded, offset);
        if (first < kContinuation) {
            zigzag = first;
            offset += 1;
            return Fault::None;
        }
        const std::uint32_t second = pieceAt(encoded, offset + 1);
        if (first < kAlphabetSize && second < kContinuation) {
            zigzag = (first & kChunkBits) | (second << 5);
            offset += 2;
            return Fault::None;
        }
    }
    return readLongValue(encoded, offset, zigzag);
}

text::Error rejection(Fault fault, std::string_view encoded, std::size_t offset) {
    switch (fault) {
        case Fault::OutOfRange:
            return rejection("has a character out of range", offset);
        case Fault::CutShort:
            return rejection("has a value cut short", valueStart(encoded, offset));
        default:
            return rejection("has a value over 32 bits", valueStart(encoded, offset - 1));
    }
}

}  // namespace

// Values alternate between latitude and longitude deltas, and every longitude completes a point. Where a
// faulty value starts is found only once it has failed, so the pass keeps no offsets of its own.
text::Result<std::vector<LatLng>> decodePolyline(std::string_view encoded) {
    std::vector<LatLng> path;
    path.reserve(valueCount(encoded) / 2);
    std::int64_t lat = 0;
    std::int64_t lng = 0;
    bool latitudeRead = false;
    std::size_t offset = 0;
    while (offset < encoded.size()) {
        std::uint32_t zigzag = 0;
        if (const Fault fault = readValue(encoded, offset, zigzag); fault != Fault::None)
            return rejection(fault, encoded, offset);
        if (latitudeRead) {
            lng += unzigzag(zigzag);
            path.push_back({static_cast<double>(lat) / kPrecision, static_cast<double>(lng) / kPrecision});
        } else {
            lat += unzigzag(zigzag);
        }
        latitudeRead = !latitudeRead;
    }
    if (latitudeRead)
        return rejection("has a latitude without its longitude", valueStart(encoded, encoded.size() - 1));
    return path;
}

}  // namespace directions
