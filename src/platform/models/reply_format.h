#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "platform/models/model_data.h"
#include "platform/models/model_loader.h"

// The reply the reader process writes to its pipe: a sequence of records, each a kind byte, a 32-bit
// length and that many payload bytes, all numbers little-endian. It opens with a hello that carries the
// format's version, then progress reports and warnings, then the model (nodes with their meshes,
// textures with their pixels in chunks, materials naming textures by index, clips with their channels
// and keys in chunks, the totals) and a done record; or an error record in place of the model. No record
// is longer than kMaxRecordBytes, so the reader of the pipe holds at most one record besides the model.
namespace models {

using ReadOutcome = std::variant<ModelData, LoadError>;

// Whether this build runs under AddressSanitizer, which reserves terabytes of shadow memory up front: its
// reader can have no address space limit and is held to its memory by the sanitizer instead.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kSanitizedBuild = true;
#elif defined(__has_feature)
inline constexpr bool kSanitizedBuild = __has_feature(address_sanitizer);
#else
inline constexpr bool kSanitizedBuild = false;
#endif

// How the reader process ends when it cannot read its model: bad arguments or limits it could not set,
// and memory that ran out past its limit.
inline constexpr int kReaderUsage = 2;
inline constexpr int kReaderOutOfMemory = 3;

// Where the read stands once it is done; the scene build on the main thread takes the rest up to 1.
inline constexpr float kReadDone = 0.9f;

inline constexpr std::uint32_t kReplyMagic = 0x524D5242;  // "BRMR"
inline constexpr std::uint16_t kReplyVersion = 1;
inline constexpr std::size_t kRecordHeaderBytes = 5;
inline constexpr std::size_t kMaxRecordBytes = std::size_t{1} << 20;
// The payload bytes of every record but pixels, together: what a reply may cost besides its textures.
inline constexpr std::uint64_t kMaxStructureBytes = 256ull * 1024 * 1024;

// Encodes records into a buffer that goes to the sink whenever it fills, and at every progress report.
class ReplyWriter {
  public:
    // Takes bytes to write; false when they could not all be written.
    using Sink = std::function<bool(std::span<const std::uint8_t>)>;

    explicit ReplyWriter(Sink sink);

    void hello();
    void progress(float fraction);
    void outcome(const ReadOutcome& outcome);
    // False once a write failed.
    bool flush();

  private:
    void begin(std::uint8_t kind);
    void end();
    void u8(std::uint8_t value);
    void u16(std::uint16_t value);
    void u32(std::uint32_t value);
    void u64(std::uint64_t value);
    void f32(float value);
    void f64(double value);
    void str(const std::string& value);
    void model(const ModelData& data);
    void texture(const engine::Texture& texture);

    Sink sink_;
    std::vector<std::uint8_t> buffer_;
    std::size_t recordStart_ = 0;
    bool ok_ = true;
};

// The whole reply for an outcome, hello first: what the reader writes, in one piece.
std::vector<std::uint8_t> encodeReply(const ReadOutcome& outcome);

// Reads a reply as its bytes arrive, in pieces of any size. Every count and length is checked against
// the bytes that carry it and against the limits before anything is allocated for it: textures larger
// than `textures.maxSide` on a side or past `textures.maxBytes` in all, records past kMaxRecordBytes and
// structure past `maxStructureBytes` make the reply malformed.
class ReplyDecoder {
  public:
    explicit ReplyDecoder(const TextureLimits& textures, std::uint64_t maxStructureBytes = kMaxStructureBytes)
        : textures_(textures), maxStructureBytes_(maxStructureBytes) {}

    // False once the reply is malformed, and from then on.
    bool feed(std::span<const std::uint8_t> bytes);
    // A done or an error record has arrived.
    bool complete() const { return complete_; }
    bool malformed() const { return !problem_.empty(); }
    // Why the reply is malformed.
    const std::string& problem() const { return problem_; }
    // The highest progress reported so far, in [0, kReadDone].
    float progress() const { return progress_; }
    // Once complete: the model, or the reader's error.
    ReadOutcome take();

  private:
    class Cursor;

    bool record(std::uint8_t kind, std::span<const std::uint8_t> payload);
    bool decode(std::uint8_t kind, Cursor& in);
    bool finish();
    bool refuse(std::string problem);

    TextureLimits textures_;
    std::uint64_t maxStructureBytes_;
    std::vector<std::uint8_t> buffer_;  // the start of a record still incomplete
    bool hello_ = false;
    bool complete_ = false;
    std::string problem_;
    float progress_ = 0;
    std::uint64_t structureBytes_ = 0;
    std::uint64_t pixelBytes_ = 0;  // reserved for the textures announced so far
    std::vector<engine::TexturePtr> textureList_;
    std::vector<std::size_t> textureSizes_;  // the pixel bytes each texture announced
    ModelData data_;
    LoadError error_;
    bool failed_ = false;  // an error record arrived
};

// Decodes a reply in one piece: the model, the reader's error, or a load error naming the problem of a
// malformed or incomplete reply.
ReadOutcome decodeReply(std::span<const std::uint8_t> bytes, const TextureLimits& textures);

}  // namespace models
