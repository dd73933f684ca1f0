/*
 * Checks the byte format that carries a model reader's result, by sending replies through it and
 * by breaking replies on purpose. A reply is a run of records: a hello first, then nodes,
 * textures, materials, clips and warnings, then an empty closing record. One group of tests
 * encodes a model or an error and compares what the decoder gives back. The other builds records
 * by hand from the small helpers, so it can state sizes, counts and parents that the encoder would
 * not write, and expects the decoder to name the broken rule. Both kinds of decoding run under the
 * same small texture limits.
 */
#include "platform/models/reply_format.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace models {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Sides up to 64 pass and 65 is refused. The byte limit is 64 * 64 * 4 * 2 = 32768, so two full
// textures of four bytes a pixel fill it exactly and one more pixel passes it.
const TextureLimits kLimits{64, 64 * 64 * 4 * 2};

// Two nodes with a mesh, two materials sharing one texture and one with a texture of its own, a clip
// with keys on all three tracks, and a warning.
ModelData sampleModel() {
    // The root's parent is -1 and Arm's is 0, the index of a node that comes earlier in the list;
    // the decoder refuses any other order.
    ModelData data;
    data.nodes = {{"Root", -1, {1, 2, 3}, {0, 0, 0, 1}, {1, 1, 1}, {}},
                  {"Arm", 0, {0, 0, 1200}, {0, 0.7071f, 0, 0.7071f}, {10, 10, 10}, {{"ArmMesh", 24, 12, 1}}}};
    auto shared = std::make_shared<engine::Texture>();
    shared->name = "t.png";
    shared->width = 4;
    shared->height = 2;
    shared->format = engine::PixelFormat::RGB8;
    // RGB8 takes three bytes a pixel, so 4 * 2 pixels need 24 bytes. They count up from 0, so a
    // lost, repeated or swapped piece shows in the comparison.
    for (int i = 0; i < 4 * 2 * 3; ++i) shared->pixels.push_back(static_cast<std::uint8_t>(i));
    auto own = std::make_shared<engine::Texture>();
    own->name = "*0";
    own->width = 1;
    own->height = 1;
    own->pixels = {9, 8, 7, 6};
    data.materials = {
        {"Wood", {{"t.png", TextureOrigin::Folder, shared}}},
        {"Metal", {{"./t.png", TextureOrigin::Folder, shared}, {"*0", TextureOrigin::Embedded, own}}}};
    // The three tracks hold two, one and one keys at different times, so a track decoded in place
    // of another would not match.
    data.clips = {
        {"Wave", 2.5, {{"Arm", {{0, {0, 0, 0}}, {1, {1, 0, 0}}}, {{0.5, {0, 0, 0, 1}}}, {{2, {2, 2, 2}}}}}}};
    data.vertexCount = 24;
    data.faceCount = 12;
    data.warnings = {"Texture \"x.tga\" of model \"m\" could not be loaded: not a PNG"};
    return data;
}

Bytes concat(std::initializer_list<Bytes> pieces) {
    Bytes all;
    for (const Bytes& piece : pieces) all.insert(all.end(), piece.begin(), piece.end());
    return all;
}

// Writes the lowest byte first by shifting, whatever the byte order of the host: 0x12345678
// becomes 78 56 34 12.
Bytes le32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// A record is one kind byte, four bytes of payload length and the payload. The length is taken
// from the payload, so a case that needs a false length has to write those bytes itself.
Bytes recordOf(std::uint8_t kind, const Bytes& payload) {
    return concat({{kind}, le32(static_cast<std::uint32_t>(payload.size())), payload});
}

const Bytes kHello = recordOf(1, concat({le32(kReplyMagic), {1, 0}}));
// The payload is the name's length and text, the parent and 40 bytes of transform: 3 position, 4
// rotation and 3 scale values of four bytes. The parent 0xFFFFFFFF is -1, for none. The round
// brackets of Bytes(40, 0) matter, since braces would make a vector of the two bytes 40 and 0.
const Bytes kRootNode = recordOf(4, concat({le32(4), {'R', 'o', 'o', 't'}, le32(0xFFFFFFFF), Bytes(40, 0)}));
const Bytes kDone = recordOf(14, {});

TEST(ReplyFormatTest, AModelComesBackWholeHoweverItsBytesAreSplit) {
    const ModelData sent = sampleModel();
    const Bytes reply = encodeReply(sent);
    // With pieces of one byte, every record header and number is split across calls, so the
    // decoder must keep partial records between feeds. Seven does not line up with the five-byte
    // headers, and the first size gives the whole reply at once.
    for (const std::size_t piece : {reply.size(), std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
        SCOPED_TRACE(piece);
        ReplyDecoder decoder(kLimits);
        // The last piece is usually shorter than the others; the minimum keeps the subspan inside
        // the reply.
        for (std::size_t at = 0; at < reply.size(); at += piece)
            ASSERT_TRUE(decoder.feed(std::span(reply).subspan(at, std::min(piece, reply.size() - at))))
                << decoder.problem();
        ASSERT_TRUE(decoder.complete());
        ReadOutcome outcome = decoder.take();
        ASSERT_TRUE(std::holds_alternative<ModelData>(outcome));
        const ModelData& got = std::get<ModelData>(outcome);
        ASSERT_EQ(got.nodes.size(), 2u);
        EXPECT_EQ(got.nodes[1].name, "Arm");
        EXPECT_EQ(got.nodes[1].parent, 0);
        // Exact comparison is right even for 0.7071f, because the values must cross as they are,
        // without rounding or a detour through text.
        EXPECT_EQ(got.nodes[1].position, sent.nodes[1].position);
        EXPECT_EQ(got.nodes[1].rotation, sent.nodes[1].rotation);
        EXPECT_EQ(got.nodes[1].scale, sent.nodes[1].scale);
        ASSERT_EQ(got.nodes[1].meshes.size(), 1u);
        EXPECT_EQ(got.nodes[1].meshes[0].name, "ArmMesh");
        EXPECT_EQ(got.nodes[1].meshes[0].vertexCount, 24u);
        EXPECT_EQ(got.nodes[1].meshes[0].faceCount, 12u);
        EXPECT_EQ(got.nodes[1].meshes[0].materialIndex, 1u);
        ASSERT_EQ(got.materials.size(), 2u);
        ASSERT_EQ(got.materials[1].textures.size(), 2u);
        // One texture for both references of it, sent once.
        EXPECT_EQ(got.materials[0].textures[0].texture, got.materials[1].textures[0].texture);
        // Sharing a texture must not merge the references: this material keeps its own spelling
        // while its texture is the one that "t.png" names.
        EXPECT_EQ(got.materials[1].textures[0].reference, "./t.png");
        EXPECT_EQ(got.materials[0].textures[0].texture->pixels,
                  sent.materials[0].textures[0].texture->pixels);
        EXPECT_EQ(got.materials[0].textures[0].texture->format, engine::PixelFormat::RGB8);
        EXPECT_EQ(got.materials[1].textures[1].origin, TextureOrigin::Embedded);
        EXPECT_EQ(got.materials[1].textures[1].texture->pixels, (std::vector<std::uint8_t>{9, 8, 7, 6}));
        ASSERT_EQ(got.clips.size(), 1u);
        EXPECT_EQ(got.clips[0].durationSeconds, 2.5);
        ASSERT_EQ(got.clips[0].channels.size(), 1u);
        EXPECT_EQ(got.clips[0].channels[0].positions.size(), 2u);
        EXPECT_EQ(got.clips[0].channels[0].positions[1].value, (engine::Vec3{1, 0, 0}));
        EXPECT_EQ(got.clips[0].channels[0].rotations[0].time, 0.5);
        EXPECT_EQ(got.clips[0].channels[0].scales[0].value, (engine::Vec3{2, 2, 2}));
        EXPECT_EQ(got.vertexCount, 24u);
        EXPECT_EQ(got.faceCount, 12u);
        EXPECT_EQ(got.warnings, sent.warnings);
    }
}

// An error is a valid reply too. Its message must survive as sent, unlike a malformed reply, for
// which the decoder puts in a message of its own.
TEST(ReplyFormatTest, TheReadersErrorComesBackAsItsLoadError) {
    const ReadOutcome outcome =
        decodeReply(encodeReply(LoadError{"Could not read", "assimp's text"}), kLimits);
    ASSERT_TRUE(std::holds_alternative<LoadError>(outcome));
    EXPECT_EQ(std::get<LoadError>(outcome).message, "Could not read");
    EXPECT_EQ(std::get<LoadError>(outcome).innerException, "assimp's text");
}

// The problem is a part of the expected inner text, not the whole of it, so the decoder may add
// details around it.
struct LieCase {
    const char* label;
    Bytes reply;
    const char* problem;
};

// A texture record: width, height, format, name "t".
Bytes textureRecord(std::uint32_t width, std::uint32_t height, std::uint8_t format = 0) {
    // Only the description is sent here; the pixels follow in records of kind 8. Format 0 counts
    // four bytes a pixel, so a 1 x 1 texture is full at 4 bytes and a fifth is too many.
    return recordOf(7, concat({le32(width), le32(height), {format}, le32(1), {'t'}}));
}

TEST(ReplyFormatTest, AReplyThatLiesIsALoadErrorNamingTheLie) {
    const Bytes good = encodeReply(sampleModel());
    // The closing record has no payload and takes five bytes, so dropping three leaves its kind
    // and one byte of its length.
    const Bytes truncated(good.begin(), good.end() - 3);
    // Apart from its one lie a reply is kept well formed up to that point, with a hello and where
    // needed a root node, or an earlier check would answer instead. The string length 0xFFFFFFF0
    // is one that would wrap if added to an offset in 32 bits, and the 1000 keys are claimed with
    // no key bytes behind them.
    const std::vector<LieCase> cases = {
        {"no hello", concat({kRootNode, kDone}), "does not start with its hello"},
        {"another format version",
         concat({recordOf(1, concat({le32(kReplyMagic), {2, 0}})), kRootNode, kDone}), "format version is 2"},
        {"not a reader's", concat({recordOf(1, concat({le32(0x12345678), {1, 0}})), kDone}),
         "not a model reader's"},
        {"a string longer than its record",
         concat({kHello, recordOf(3, concat({le32(0xFFFFFFF0), {'a', 'b'}})), kDone}),
         "shorter than its contents"},
        {"a record longer than the limit", concat({kHello, {3}, le32(kMaxRecordBytes + 1)}),
         "longer than the limit"},
        {"bytes left in a record", concat({kHello, recordOf(13, Bytes(17, 0)), kDone}),
         "longer than its contents"},
        {"a node whose parent comes later",
         concat({kHello, kRootNode, recordOf(4, concat({le32(0), le32(5), Bytes(40, 0)})), kDone}),
         "parent does not come before it"},
        {"a first node with a parent",
         concat({kHello, recordOf(4, concat({le32(0), le32(0), Bytes(40, 0)})), kDone}),
         "parent does not come before it"},
        {"a mesh before any node", concat({kHello, recordOf(5, concat({le32(0), Bytes(20, 0)})), kDone}),
         "a mesh before any node"},
        {"a texture past the side limit", concat({kHello, kRootNode, textureRecord(65, 1), kDone}),
         "outside the texture limit"},
        {"a texture of no size", concat({kHello, kRootNode, textureRecord(0, 0), kDone}),
         "outside the texture limit"},
        {"textures past the byte limit",
         concat(
             {kHello, kRootNode, textureRecord(64, 64), textureRecord(64, 64), textureRecord(1, 1), kDone}),
         "pass the limit of their decoded bytes"},
        {"more pixels than the texture's size",
         concat({kHello, kRootNode, textureRecord(1, 1), recordOf(8, Bytes(5, 1)), kDone}),
         "more pixels than its size"},
        {"fewer pixels than the texture's size",
         concat({kHello, kRootNode, textureRecord(2, 1), recordOf(8, Bytes(4, 1)), kDone}), "lacks pixels"},
        {"pixels before any texture", concat({kHello, kRootNode, recordOf(8, Bytes(4, 1)), kDone}),
         "pixels before any texture"},
        {"a material naming a texture not sent",
         concat(
             {kHello, kRootNode, recordOf(6, le32(0)), recordOf(9, concat({le32(0), {1}, le32(3)})), kDone}),
         "names a texture not sent"},
        {"keys whose count does not match",
         concat({kHello, kRootNode, recordOf(10, concat({le32(0), Bytes(8, 0)})), recordOf(11, le32(0)),
                 recordOf(12, concat({{0}, le32(1000)}))}),
         "key count that does not match"},
        {"a progress past the read", concat({kHello, recordOf(2, le32(0x3F800000))}), "progress outside"},
        {"an unknown record", concat({kHello, recordOf(99, {}), kDone}), "unknown kind 99"},
        {"no node", concat({kHello, kDone}), "has no node"},
        {"bytes after the end", concat({good, kDone}), "bytes follow the end"},
        {"cut short", truncated, "ends early"},
    };
    for (const LieCase& row : cases) {
        SCOPED_TRACE(row.label);
        const ReadOutcome outcome = decodeReply(row.reply, kLimits);
        ASSERT_TRUE(std::holds_alternative<LoadError>(outcome));
        const LoadError& error = std::get<LoadError>(outcome);
        // The outer message is the same for all the lies, so only the inner text tells whether the
        // intended check refused the reply.
        EXPECT_EQ(error.message, "The model reader's reply is malformed");
        EXPECT_NE(error.innerException.find(row.problem), std::string::npos) << error.innerException;
    }
}

// Records the decoder keeps (warnings, names) count against the structure limit, so a reply that
// floods them costs at most that much.
TEST(ReplyFormatTest, AStructureFloodStopsAtItsLimit) {
    constexpr std::uint64_t kStructure = 8 << 20;
    ReplyDecoder decoder(kLimits, kStructure);
    ASSERT_TRUE(decoder.feed(kHello));
    // The four length bytes and the text make a payload of exactly kMaxRecordBytes, so the record
    // itself is allowed and only the sum of the records can be refused.
    const Bytes warning = recordOf(3, concat({le32(kMaxRecordBytes - 4), Bytes(kMaxRecordBytes - 4, 'w')}));
    std::uint64_t fed = 0;
    // Only accepted records are added to the count. The assertion also ends the loop, which would
    // otherwise run on if the decoder never refused.
    while (decoder.feed(warning)) {
        fed += warning.size();
        ASSERT_LE(fed, kStructure);
    }
    EXPECT_NE(decoder.problem().find("structure passes its limit"), std::string::npos) << decoder.problem();
}

}  // namespace
}  // namespace models
