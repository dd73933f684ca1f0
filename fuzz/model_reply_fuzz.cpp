// The model reader's reply, as the app reads it: whatever the bytes, the decoder ends in a model that
// keeps its promises (parents before children, every texture exactly its size, textures within their
// caps), the reader's error, or a malformed reply; the same bytes give the same outcome however they
// are split; and a model it accepts comes back the same through the writer.
#include <set>
#include <span>
#include <string>

#include "platform/models/reply_format.h"
#include "property.h"

namespace {

const models::TextureLimits kLimits{64, 64 * 64 * 4 * 4};

std::string describe(const models::ReadOutcome& outcome) {
    if (const auto* error = std::get_if<models::LoadError>(&outcome))
        return "error " + error->message + "|" + error->innerException;
    const auto& data = std::get<models::ModelData>(outcome);
    std::string text = "model " + std::to_string(data.nodes.size()) + " " +
                       std::to_string(data.materials.size()) + " " + std::to_string(data.clips.size()) + " " +
                       std::to_string(data.warnings.size());
    for (const auto& node : data.nodes) text += " " + node.name + ":" + std::to_string(node.parent);
    for (const auto& material : data.materials)
        for (const auto& texture : material.textures)
            text += " " + texture.reference + "=" + std::to_string(texture.texture->pixels.size());
    return text;
}

models::ReadOutcome decodeSplit(std::span<const std::uint8_t> bytes, std::size_t at) {
    models::ReplyDecoder decoder(kLimits);
    decoder.feed(bytes.first(at)) && decoder.feed(bytes.subspan(at));
    if (decoder.malformed())
        return models::LoadError{"The model reader's reply is malformed", decoder.problem()};
    if (!decoder.complete())
        return models::LoadError{"The model reader's reply is malformed", "the reply ends early"};
    return decoder.take();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const models::ReadOutcome whole = models::decodeReply(bytes, kLimits);
    const std::size_t at = size == 0 ? 0 : data[0] % (size + 1);
    fuzz::require(describe(decodeSplit(bytes, at)) == describe(whole), "a split reply decodes the same");

    const auto* model = std::get_if<models::ModelData>(&whole);
    if (!model) return 0;
    fuzz::require(!model->nodes.empty() && model->nodes[0].parent == -1, "the first node is the root");
    for (std::size_t i = 1; i < model->nodes.size(); ++i)
        fuzz::require(model->nodes[i].parent >= 0 && std::size_t(model->nodes[i].parent) < i,
                      "every parent comes before its child");
    std::set<const engine::Texture*> textures;
    std::uint64_t pixels = 0;
    for (const auto& material : model->materials)
        for (const auto& texture : material.textures) {
            const engine::Texture& t = *texture.texture;
            fuzz::require(
                t.width > 0 && t.height > 0 && t.width <= kLimits.maxSide && t.height <= kLimits.maxSide,
                "a texture is within the side limit");
            fuzz::require(
                t.pixels.size() == std::size_t(t.width) * t.height * engine::bytesPerPixel(t.format),
                "a texture holds exactly its pixels");
            if (textures.insert(&t).second) pixels += t.pixels.size();
        }
    fuzz::require(pixels <= kLimits.maxBytes, "the textures stay within their bytes");
    fuzz::require(describe(models::decodeReply(models::encodeReply(whole), kLimits)) == describe(whole),
                  "an accepted model comes back the same through the writer");
    return 0;
}
