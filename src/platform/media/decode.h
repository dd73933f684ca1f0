#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stop_token>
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

// Bounds on what decoding one picture may cost beyond its pixels.
struct ImageLimits {
    // Scans a progressive JPEG may hold: each costs a pass over the whole picture, so a file repeating
    // one scan thousands of times would keep a decoder busy for minutes. Real pictures hold a dozen.
    int maxJpegScans = 1000;
};

// PNG or JPEG into RGBA8 when the file has an alpha channel, RGB8 otherwise; grey (and CMYK) images are
// widened to RGB. A picture over 8192 x 8192 pixels is refused from its header, a JPEG past the limits'
// scans once its scan comes. A stop requested through `stop` ends a JPEG's decode at its next scan or row
// as an error. The texture's name is left to the caller.
text::Result<engine::Texture> decodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits = {},
                                          std::stop_token stop = {});

// PNG file bytes of the texture; empty when the texture holds no pixels or fewer than its size needs.
std::vector<std::uint8_t> encodePng(const engine::Texture& texture);

}  // namespace media
