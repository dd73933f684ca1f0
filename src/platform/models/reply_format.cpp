/*
 * Turns a read outcome into a stream of records and back again. Each record is a kind byte, a
 * four-byte little-endian length and a payload. The writer gathers records in a buffer and passes
 * them to its sink whole; the decoder takes the stream in pieces of any size and checks each
 * record as it rebuilds the model. Order carries meaning: the hello comes first, a mesh, pixels,
 * channel or keys record belongs to the latest node, texture, clip or channel, and a done or error
 * record ends the reply. After the first problem the decoder accepts nothing more.
 */
#include "platform/models/reply_format.h"

#include <algorithm>
#include <bit>
#include <map>
#include <utility>

namespace models {
namespace {

// These numbers go over the pipe, and those after the first are implied by position, up to 15 for
// kError. A kind inserted in the middle renumbers the ones after it, so writer and decoder have to
// be built from the same list.
enum Kind : std::uint8_t {
    kHello = 1,
    kProgress,
    kWarning,
    kNode,
    kMesh,
    kMaterial,
    kTexture,
    kPixels,
    kMaterialTexture,
    kClip,
    kChannel,
    kKeys,
    kTotals,
    kDone,
    kError,
};

// Sent as a byte. The decoder refuses anything above kScales, so that one has to stay the last.
enum Track : std::uint8_t { kPositions, kRotations, kScales };

// Strings longer than this are cut: no name or message of a model needs more.
constexpr std::size_t kMaxStringBytes = 64 * 1024;
// Keys of one record: time and up to four floats each, well inside a record.
constexpr std::size_t kKeysPerRecord = 32 * 1024;
// A double for the time and three floats, 20 bytes; it has to match what model() writes for a
// position or scale, since the decoder checks a record's size with it.
constexpr std::size_t kVectorKeyBytes = 8 + 3 * 4;
// 24 bytes, so a full record of rotations holds 32768 * 24 = 786432 bytes of keys.
constexpr std::size_t kRotationKeyBytes = 8 + 4 * 4;
// Tested only when a record ends, so the buffer can pass this size by up to one record.
constexpr std::size_t kFlushBytes = 256 * 1024;

// Puts the value together byte by byte, so the host's byte order does not matter: 44, 1, 0, 0
// gives 44 + 256 = 300. Each byte is widened first, because shifting a promoted int by 24 could
// reach its sign bit.
std::uint32_t readU32(const std::uint8_t* at) {
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

}  // namespace

ReplyWriter::ReplyWriter(Sink sink) : sink_(std::move(sink)) {}

// Leaves four bytes free for the length, which is known only at end(). Records do not nest: a
// second begin() would overwrite recordStart_ and the first record could no longer be closed.
void ReplyWriter::begin(std::uint8_t kind) {
    recordStart_ = buffer_.size();
    buffer_.push_back(kind);
    buffer_.resize(buffer_.size() + 4);
}

void ReplyWriter::end() {
    const auto length = static_cast<std::uint32_t>(buffer_.size() - recordStart_ - kRecordHeaderBytes);
    // Fills in the length, low byte first, in the gap left after the kind byte; 300 becomes 44, 1,
    // 0, 0.
    for (int i = 0; i < 4; ++i) buffer_[recordStart_ + 1 + i] = static_cast<std::uint8_t>(length >> (8 * i));
    // Flushing here and not in the middle of a record keeps recordStart_ valid, since a flush
    // empties the buffer it points into. A failed flush is remembered in ok_.
    if (buffer_.size() >= kFlushBytes) flush();
}

void ReplyWriter::u8(std::uint8_t value) {
    buffer_.push_back(value);
}

void ReplyWriter::u16(std::uint16_t value) {
    for (int i = 0; i < 2; ++i) buffer_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void ReplyWriter::u32(std::uint32_t value) {
    for (int i = 0; i < 4; ++i) buffer_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void ReplyWriter::u64(std::uint64_t value) {
    for (int i = 0; i < 8; ++i) buffer_.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

void ReplyWriter::f32(float value) {
    // Sends the exact bits, so the value comes back unchanged, infinities included.
    u32(std::bit_cast<std::uint32_t>(value));
}

void ReplyWriter::f64(double value) {
    u64(std::bit_cast<std::uint64_t>(value));
}

void ReplyWriter::str(const std::string& value) {
    // The cut counts bytes, and the length sent is that of the cut string, so the decoder sees a
    // consistent record.
    const std::size_t size = std::min(value.size(), kMaxStringBytes);
    u32(static_cast<std::uint32_t>(size));
    buffer_.insert(buffer_.end(), value.begin(), value.begin() + static_cast<std::ptrdiff_t>(size));
}

bool ReplyWriter::flush() {
    // A failure sticks: the sink is not called again, and later records are dropped with the
    // buffer instead of piling up in memory. The caller learns of it from the return value, now or
    // at a later flush.
    if (ok_ && !buffer_.empty()) ok_ = sink_(buffer_);
    buffer_.clear();
    return ok_;
}

void ReplyWriter::hello() {
    begin(kHello);
    u32(kReplyMagic);
    u16(kReplyVersion);
    end();
}

void ReplyWriter::progress(float fraction) {
    begin(kProgress);
    f32(fraction);
    end();
    // Sent at once, as a progress record is far too small to fill the buffer and would otherwise
    // reach the app late.
    flush();
}

void ReplyWriter::outcome(const ReadOutcome& outcome) {
    // An error is a single record that ends the reply by itself; a model ends with its done record
    // instead.
    if (const auto* error = std::get_if<LoadError>(&outcome)) {
        begin(kError);
        str(error->message);
        str(error->innerException);
        end();
    } else {
        model(std::get<ModelData>(outcome));
    }
    flush();
}

void ReplyWriter::texture(const engine::Texture& texture) {
    begin(kTexture);
    u32(static_cast<std::uint32_t>(texture.width));
    u32(static_cast<std::uint32_t>(texture.height));
    // The decoder maps 0 and 1 back in the same way, so both places have to change together when a
    // format is added.
    u8(texture.format == engine::PixelFormat::RGBA8 ? 0 : 1);
    str(texture.name);
    end();
    const std::size_t chunk = kMaxRecordBytes;
    // Pixels are split to stay within the record limit the decoder enforces. These records carry
    // no texture number, so they have to follow their own texture's record before the next texture
    // starts.
    for (std::size_t at = 0; at < texture.pixels.size(); at += chunk) {
        const std::size_t size = std::min(chunk, texture.pixels.size() - at);
        begin(kPixels);
        buffer_.insert(buffer_.end(), texture.pixels.begin() + static_cast<std::ptrdiff_t>(at),
                       texture.pixels.begin() + static_cast<std::ptrdiff_t>(at + size));
        end();
    }
}

void ReplyWriter::model(const ModelData& data) {
    for (const std::string& warning : data.warnings) {
        begin(kWarning);
        str(warning);
        end();
    }
    for (const NodeInfo& node : data.nodes) {
        begin(kNode);
        str(node.name);
        // A root's parent of -1 travels as 4294967295 and is cast back to a signed value by the
        // decoder.
        u32(static_cast<std::uint32_t>(node.parent));
        for (const float v :
             {node.position.x, node.position.y, node.position.z, node.rotation.x, node.rotation.y,
              node.rotation.z, node.rotation.w, node.scale.x, node.scale.y, node.scale.z})
            f32(v);
        end();
        // A mesh record does not name its node, so a node's meshes have to be sent before the next
        // node.
        for (const MeshInfo& mesh : node.meshes) {
            begin(kMesh);
            str(mesh.name);
            u64(mesh.vertexCount);
            u64(mesh.faceCount);
            u32(mesh.materialIndex);
            end();
        }
    }
    // Each texture once, however many materials use it.
    std::map<const engine::Texture*, std::uint32_t> indices;
    // A texture's number is the size of the map before it goes in, so the first is 0, the next new
    // one 1, which is also the order they are sent in. The decoder counts them the same way.
    // emplace() adds nothing for a pointer already there, so a texture used by several materials
    // is sent once.
    for (const MaterialInfo& material : data.materials)
        for (const MaterialTexture& used : material.textures)
            if (used.texture && indices.emplace(used.texture.get(), indices.size()).second)
                texture(*used.texture);
    // Materials wait until the textures are out, because the decoder refuses a texture number it
    // has not received.
    for (const MaterialInfo& material : data.materials) {
        begin(kMaterial);
        str(material.name);
        end();
        for (const MaterialTexture& used : material.textures) {
            // A reference without a texture is left out of the reply; it has no number in the map
            // either, and at() would throw for it.
            if (!used.texture) continue;
            begin(kMaterialTexture);
            str(used.reference);
            u8(static_cast<std::uint8_t>(used.origin));
            u32(indices.at(used.texture.get()));
            end();
        }
    }
    for (const AnimationClip& clip : data.clips) {
        begin(kClip);
        str(clip.name);
        f64(clip.durationSeconds);
        end();
        for (const NodeChannel& channel : clip.channels) {
            begin(kChannel);
            str(channel.nodeName);
            end();
            // Each track in records of a bounded count of keys: a key's time, then its value's floats.
            const auto keys = [this](Track track, const auto& list) {
                // A track of 70000 keys becomes records of 32768, 32768 and 4464 keys, which the
                // decoder appends in turn. An empty track writes no record.
                for (std::size_t at = 0; at < list.size(); at += kKeysPerRecord) {
                    const std::size_t count = std::min(kKeysPerRecord, list.size() - at);
                    begin(kKeys);
                    u8(track);
                    u32(static_cast<std::uint32_t>(count));
                    for (std::size_t k = at; k < at + count; ++k) {
                        const auto& value = list[k].value;
                        f64(list[k].time);
                        f32(value.x);
                        f32(value.y);
                        f32(value.z);
                        // Only the value of a rotation has a fourth component; this is decided at
                        // compile time for each key type.
                        if constexpr (requires { value.w; }) f32(value.w);
                    }
                    end();
                }
            };
            keys(kPositions, channel.positions);
            keys(kRotations, channel.rotations);
            keys(kScales, channel.scales);
        }
    }
    begin(kTotals);
    u64(data.vertexCount);
    u64(data.faceCount);
    end();
    // Has no payload; it tells a whole model from a stream that broke off.
    begin(kDone);
    end();
}

std::vector<std::uint8_t> encodeReply(const ReadOutcome& outcome) {
    std::vector<std::uint8_t> bytes;
    // The sink appends to a vector and cannot refuse, so the results of the writer's flushes need
    // no check here.
    ReplyWriter writer([&bytes](std::span<const std::uint8_t> piece) {
        bytes.insert(bytes.end(), piece.begin(), piece.end());
        return true;
    });
    writer.hello();
    writer.outcome(outcome);
    return bytes;
}

// Reads a record's payload; any read past its end marks the cursor short and yields zeros.
class ReplyDecoder::Cursor {
  public:
    explicit Cursor(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool ranShort() const { return ranShort_; }
    // Cannot wrap below zero, as take() keeps at_ within the payload.
    std::size_t left() const { return bytes_.size() - at_; }
    bool atEnd() const { return at_ == bytes_.size(); }

    std::span<const std::uint8_t> take(std::size_t count) {
        if (count > left()) {
            // Moving to the end makes the reads that follow fail as well, so a decode can read all
            // its fields and leave the check to record().
            ranShort_ = true;
            at_ = bytes_.size();
            return {};
        }
        const auto piece = bytes_.subspan(at_, count);
        at_ += count;
        return piece;
    }
    std::uint8_t u8() {
        const auto piece = take(1);
        return piece.empty() ? 0 : piece[0];
    }
    std::uint16_t u16() {
        const auto piece = take(2);
        return piece.empty() ? 0 : static_cast<std::uint16_t>(piece[0] | piece[1] << 8);
    }
    std::uint32_t u32() {
        const auto piece = take(4);
        return piece.empty() ? 0 : readU32(piece.data());
    }
    std::uint64_t u64() {
        const auto piece = take(8);
        if (piece.empty()) return 0;
        return std::uint64_t{readU32(piece.data())} | std::uint64_t{readU32(piece.data() + 4)} << 32;
    }
    float f32() { return std::bit_cast<float>(u32()); }
    double f64() { return std::bit_cast<double>(u64()); }
    std::string str() {
        const std::uint32_t size = u32();
        // The claimed length is held against the bytes at hand before a string is made, so a false
        // length of 4 GB yields an empty string and a short cursor, not a large allocation.
        const auto piece = take(size);
        return {piece.begin(), piece.end()};
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
    bool ranShort_ = false;
};

bool ReplyDecoder::refuse(std::string problem) {
    // Keeps the first problem, the one closest to the cause. The return value is false so that
    // callers can refuse and return in one statement.
    if (problem_.empty()) problem_ = std::move(problem);
    return false;
}

bool ReplyDecoder::feed(std::span<const std::uint8_t> bytes) {
    if (malformed()) return false;
    if (complete_ && !bytes.empty()) return refuse("bytes follow the end of the reply");
    // Whole records straight from the bytes given; only an incomplete one is kept for the next piece.
    while (!bytes.empty()) {
        // Asked again for each record, since the one that ends the reply may lie in the middle of
        // this piece.
        if (complete_) return refuse("bytes follow the end of the reply");
        if (buffer_.size() < kRecordHeaderBytes) {
            const std::size_t need = std::min(kRecordHeaderBytes - buffer_.size(), bytes.size());
            // Given 12 bytes holding a progress record of 5 + 4 bytes and 3 bytes of the next
            // header, the first 9 are decoded in place and the last 3 go to the buffer. The next
            // call adds the 2 missing header bytes before it reads a length.
            if (buffer_.empty() && bytes.size() >= kRecordHeaderBytes) {
                const std::uint32_t length = readU32(bytes.data() + 1);
                if (length > kMaxRecordBytes) return refuse("a record is longer than the limit");
                if (bytes.size() >= kRecordHeaderBytes + length) {
                    if (!record(bytes[0], bytes.subspan(kRecordHeaderBytes, length))) return false;
                    bytes = bytes.subspan(kRecordHeaderBytes + length);
                    continue;
                }
            }
            buffer_.insert(buffer_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(need));
            bytes = bytes.subspan(need);
            if (buffer_.size() < kRecordHeaderBytes) continue;
            // The length is checked before any payload is stored, so the buffer grows to one
            // header and one record of the largest size at most.
            if (readU32(buffer_.data() + 1) > kMaxRecordBytes)
                return refuse("a record is longer than the limit");
        }
        const std::size_t length = readU32(buffer_.data() + 1);
        // This can be 0 for a record without payload, such as the done record. It then passes the
        // test below at once and does not wait for another piece.
        const std::size_t need = std::min(kRecordHeaderBytes + length - buffer_.size(), bytes.size());
        buffer_.insert(buffer_.end(), bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(need));
        bytes = bytes.subspan(need);
        if (buffer_.size() < kRecordHeaderBytes + length) continue;
        const bool decoded = record(buffer_[0], std::span(buffer_).subspan(kRecordHeaderBytes));
        buffer_.clear();
        if (!decoded) return false;
    }
    return true;
}

bool ReplyDecoder::record(std::uint8_t kind, std::span<const std::uint8_t> payload) {
    if (!hello_ && kind != kHello) return refuse("the reply does not start with its hello");
    if (kind != kPixels) {
        // Headers are counted as well, so a flood of empty records also reaches the limit. Pixels
        // are left out because the texture limits bound them.
        structureBytes_ += kRecordHeaderBytes + payload.size();
        if (structureBytes_ > maxStructureBytes_) return refuse("the reply's structure passes its limit");
    }
    Cursor in(payload);
    if (!decode(kind, in)) return false;
    // Comes before the test for the end, because a cursor that ran short also stands at its end
    // and would pass that one.
    if (in.ranShort()) return refuse("a record is shorter than its contents");
    if (!in.atEnd()) return refuse("a record is longer than its contents");
    return true;
}

// Adds one record to the model. A true return does not yet mean that the record was whole:
// record() looks at the cursor afterwards and refuses one that ran short or has bytes left over.
bool ReplyDecoder::decode(std::uint8_t kind, Cursor& in) {
    switch (kind) {
        case kHello: {
            if (hello_) return refuse("a second hello");
            const std::uint32_t magic = in.u32();
            const std::uint16_t version = in.u16();
            if (magic != kReplyMagic) return refuse("the reply is not a model reader's");
            if (version != kReplyVersion)
                return refuse("the reply's format version is " + std::to_string(version) + ", not " +
                              std::to_string(kReplyVersion));
            hello_ = true;
            return true;
        }
        case kProgress: {
            const float fraction = in.f32();
            // Written as a negated range so that a NaN, for which both comparisons are false, is
            // refused too.
            if (!(fraction >= 0 && fraction <= kReadDone)) return refuse("a progress outside [0, read done]");
            // Keeps the largest value seen, so the progress shown does not go backwards.
            progress_ = std::max(progress_, fraction);
            return true;
        }
        case kWarning:
            data_.warnings.push_back(in.str());
            return true;
        case kNode: {
            NodeInfo node;
            node.name = in.str();
            node.parent = static_cast<std::int32_t>(in.u32());
            // A braced list evaluates its reads from left to right, so x, y and z come off the
            // cursor in the order they were written; the arguments of a plain function call carry
            // no such promise.
            node.position = {in.f32(), in.f32(), in.f32()};
            node.rotation = {in.f32(), in.f32(), in.f32(), in.f32()};
            node.scale = {in.f32(), in.f32(), in.f32()};
            const auto index = static_cast<std::int64_t>(data_.nodes.size());
            // The first node has to be the root with parent -1; the node at index 3 may name 0, 1
            // or 2. That gives one root and rules out cycles.
            if (index == 0 ? node.parent != -1 : node.parent < 0 || node.parent >= index)
                return refuse("a node's parent does not come before it");
            data_.nodes.push_back(std::move(node));
            return true;
        }
        case kMesh: {
            if (data_.nodes.empty()) return refuse("a mesh before any node");
            MeshInfo mesh;
            mesh.name = in.str();
            mesh.vertexCount = in.u64();
            mesh.faceCount = in.u64();
            mesh.materialIndex = in.u32();
            data_.nodes.back().meshes.push_back(std::move(mesh));
            return true;
        }
        case kTexture: {
            const std::uint32_t width = in.u32();
            const std::uint32_t height = in.u32();
            const std::uint8_t format = in.u8();
            std::string name = in.str();
            // The fields would be zeros here, and the size check would report the wrong problem;
            // record() refuses the short record right after.
            if (in.ranShort()) return true;
            // A limit of zero or less counts as 1. A negative one cast to unsigned would otherwise
            // become a huge limit.
            const auto maxSide = static_cast<std::uint32_t>(std::max(textures_.maxSide, 1));
            if (width == 0 || height == 0 || width > maxSide || height > maxSide)
                return refuse("a texture's size is outside the texture limit");
            if (format > 1) return refuse("a texture of an unknown pixel format");
            const auto pixelFormat = format == 0 ? engine::PixelFormat::RGBA8 : engine::PixelFormat::RGB8;
            // Widened before multiplying: 65536 x 65536 pixels alone would wrap to 0 in 32 bits.
            const std::uint64_t size = std::uint64_t{width} * height * engine::bytesPerPixel(pixelFormat);
            // The budget is shared by the textures of the whole reply and is checked before memory
            // is reserved for this one.
            if (pixelBytes_ + size > textures_.maxBytes)
                return refuse("the textures pass the limit of their decoded bytes");
            pixelBytes_ += size;
            auto texture = std::make_shared<engine::Texture>();
            texture->name = std::move(name);
            texture->width = static_cast<int>(width);
            texture->height = static_cast<int>(height);
            texture->format = pixelFormat;
            texture->pixels.reserve(size);
            textureList_.push_back(std::move(texture));
            // Runs parallel to textureList_: the size each texture must reach, compared in
            // finish().
            textureSizes_.push_back(size);
            return true;
        }
        case kPixels: {
            if (textureList_.empty()) return refuse("pixels before any texture");
            std::vector<std::uint8_t>& pixels = textureList_.back()->pixels;
            const auto piece = in.take(in.left());
            // The pixels held never exceed the announced size, thanks to this very check, so the
            // subtraction cannot wrap.
            if (piece.size() > textureSizes_.back() - pixels.size())
                return refuse("a texture has more pixels than its size");
            pixels.insert(pixels.end(), piece.begin(), piece.end());
            return true;
        }
        case kMaterial:
            data_.materials.push_back({in.str(), {}});
            return true;
        case kMaterialTexture: {
            if (data_.materials.empty()) return refuse("a material texture before any material");
            MaterialTexture used;
            used.reference = in.str();
            const std::uint8_t origin = in.u8();
            const std::uint32_t index = in.u32();
            if (in.ranShort()) return true;
            // Compared as a number before the cast, so no value above Archive gets into the model.
            if (origin > static_cast<std::uint8_t>(TextureOrigin::Archive))
                return refuse("a texture of an unknown origin");
            if (index >= textureList_.size()) return refuse("a material names a texture not sent");
            used.origin = static_cast<TextureOrigin>(origin);
            // Materials that name the same number share one texture object.
            used.texture = textureList_[index];
            data_.materials.back().textures.push_back(std::move(used));
            return true;
        }
        case kClip: {
            AnimationClip clip;
            clip.name = in.str();
            clip.durationSeconds = in.f64();
            data_.clips.push_back(std::move(clip));
            return true;
        }
        case kChannel:
            if (data_.clips.empty()) return refuse("a channel before any clip");
            data_.clips.back().channels.push_back({in.str(), {}, {}, {}});
            return true;
        case kKeys: {
            if (data_.clips.empty() || data_.clips.back().channels.empty())
                return refuse("keys before any channel");
            NodeChannel& channel = data_.clips.back().channels.back();
            const std::uint8_t track = in.u8();
            const std::uint32_t count = in.u32();
            if (track > kScales) return refuse("keys of an unknown track");
            const std::size_t keyBytes = track == kRotations ? kRotationKeyBytes : kVectorKeyBytes;
            // For 3 rotation keys, 72 bytes have to follow the track and the count. Checking this
            // first means that a false count can neither run the loop below too long nor leave
            // keys made of zeros.
            if (in.left() != std::size_t{count} * keyBytes) return refuse("a key count that does not match");
            for (std::uint32_t k = 0; k < count; ++k) {
                const double time = in.f64();
                if (track == kRotations) {
                    channel.rotations.push_back({time, {in.f32(), in.f32(), in.f32(), in.f32()}});
                } else {
                    const VectorKey key{time, {in.f32(), in.f32(), in.f32()}};
                    (track == kPositions ? channel.positions : channel.scales).push_back(key);
                }
            }
            return true;
        }
        case kTotals:
            // Taken as sent and not compared with the sums over the meshes.
            data_.vertexCount = in.u64();
            data_.faceCount = in.u64();
            return true;
        case kDone:
            return finish();
        case kError:
            error_.message = in.str();
            error_.innerException = in.str();
            // Makes take() return the error, whatever parts of a model arrived before it.
            failed_ = true;
            complete_ = true;
            return true;
        default:
            return refuse("a record of an unknown kind " + std::to_string(kind));
    }
}

bool ReplyDecoder::finish() {
    if (data_.nodes.empty()) return refuse("the model has no node");
    // Too many pixels are refused as they arrive, but missing ones can only be noticed once no
    // more records are to come.
    for (std::size_t i = 0; i < textureList_.size(); ++i)
        if (textureList_[i]->pixels.size() != textureSizes_[i]) return refuse("a texture lacks pixels");
    complete_ = true;
    return true;
}

// Moves the result out, so it is to be called once, after the reply is complete and found well
// formed.
ReadOutcome ReplyDecoder::take() {
    if (failed_) return std::move(error_);
    return std::move(data_);
}

ReadOutcome decodeReply(std::span<const std::uint8_t> bytes, const TextureLimits& textures) {
    ReplyDecoder decoder(textures);
    decoder.feed(bytes);
    // Asked before complete(), because a done record with stray payload sets complete_ before
    // record() refuses it.
    if (decoder.malformed()) return LoadError{"The model reader's reply is malformed", decoder.problem()};
    if (!decoder.complete())
        return LoadError{"The model reader's reply is malformed", "the reply ends early"};
    return decoder.take();
}

}  // namespace models
