#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/engine/texture.h"
#include "platform/text/result.h"

namespace media {

// Decoded sound: interleaved signed 16-bit samples, `channels` per frame.
struct AudioClip {
    std::string name;
    int sampleRate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;

    double lengthSeconds() const;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// MPEG audio (layers I-III, with or without an ID3 tag). Bytes holding no MPEG frame are an error,
// never an empty clip. The clip's name is left to the caller.
text::Result<AudioClip> decodeMpegAudio(std::span<const std::uint8_t> bytes);

// PNG or JPEG into RGBA8 when the file has an alpha channel, RGB8 otherwise; grey images are widened
// to RGB. The texture's name is left to the caller.
text::Result<engine::Texture> decodeImage(std::span<const std::uint8_t> bytes);

// PNG file bytes of the texture; empty when the texture holds no pixels or fewer than its size needs.
std::vector<std::uint8_t> encodePng(const engine::Texture& texture);

}  // namespace media
