#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/texture.h"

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

struct DecodeError {
    std::string message;
};

// A decoded value, or the reason the bytes could not be decoded.
template <class T>
class DecodeResult {
  public:
    DecodeResult(T value) : outcome_(std::move(value)) {}
    DecodeResult(DecodeError error) : outcome_(std::move(error)) {}

    bool ok() const { return std::holds_alternative<T>(outcome_); }
    T& value() { return std::get<T>(outcome_); }
    const T& value() const { return std::get<T>(outcome_); }
    // Empty when ok().
    const std::string& error() const {
        static const std::string none;
        return ok() ? none : std::get<DecodeError>(outcome_).message;
    }

  private:
    std::variant<T, DecodeError> outcome_;
};

// MPEG audio (layers I-III, with or without an ID3 tag). Bytes holding no MPEG frame are an error,
// never an empty clip. The clip's name is left to the caller.
DecodeResult<AudioClip> decodeMpegAudio(std::span<const std::uint8_t> bytes);

// PNG or JPEG into RGBA8 when the file has an alpha channel, RGB8 otherwise; grey images are widened
// to RGB. The texture's name is left to the caller.
DecodeResult<engine::Texture> decodeImage(std::span<const std::uint8_t> bytes);

// PNG file bytes of the texture; empty when the texture holds no pixels or fewer than its size needs.
std::vector<std::uint8_t> encodePng(const engine::Texture& texture);

}  // namespace media
