/*
 * Converts textures between RGBA8 and RGB8 and resamples them on the CPU. The conversions share
 * one path: a zeroed texture of the wanted format is made, then the three colour channels are
 * copied into it, with the alpha prepared first for RGBA8. Resampling works out the sample
 * positions of the output columns and rows once, then blends four source samples for every output
 * channel. Fitting to a longest side just picks the size and hands the work to that resampler.
 */
#include "platform/engine/texture.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace engine {
namespace {

// A negative side counts as zero, and the product is taken in size_t so that large sides do not
// overflow int.
std::size_t pixelCount(const Texture& texture) {
    return static_cast<std::size_t>(std::max(texture.width, 0)) *
           static_cast<std::size_t>(std::max(texture.height, 0));
}

// A texture of the source's name and size in `format`, its pixels zero.
Texture blankLike(const Texture& source, PixelFormat format) {
    Texture texture{source.name, source.width, source.height, format, {}};
    texture.pixels.resize(pixelCount(source) * static_cast<std::size_t>(bytesPerPixel(format)));
    return texture;
}

// Copies the first three channels of every pixel into `target`, which has the source's size; a buffer
// shorter than its size leaves the rest of the target black.
void copyColour(const Texture& source, Texture& target) {
    const auto from = static_cast<std::size_t>(bytesPerPixel(source.format));
    const auto to = static_cast<std::size_t>(bytesPerPixel(target.format));
    // Bounded by the whole pixels the buffer holds, not just by the declared size: 10 bytes of
    // RGBA8 give 10 / 4 = 2 pixels.
    const std::size_t count = std::min(pixelCount(source), source.pixels.size() / from);
    for (std::size_t i = 0; i < count; ++i)
        std::copy_n(source.pixels.begin() + static_cast<std::ptrdiff_t>(i * from), 3,
                    target.pixels.begin() + static_cast<std::ptrdiff_t>(i * to));
}

// Where one output column or row samples the source: the two neighbours and the weight of the second.
struct Tap {
    int first;
    int second;
    float weight;
};

// Output pixel centres mapped onto source pixel centres, clamped at the edges.
std::vector<Tap> taps(int sourceSize, int targetSize) {
    // The source size must be at least 1, or the clamp below gets an upper bound under its lower
    // one; scaledTo() returns early for an empty source.
    std::vector<Tap> result(static_cast<std::size_t>(targetSize));
    const double step = static_cast<double>(sourceSize) / targetSize;
    for (int i = 0; i < targetSize; ++i) {
        // Shrinking 4 to 2 has a step of 2, so output 0 lands on 0.5 * 2 - 0.5 = 0.5, halfway
        // between source pixels 0 and 1. Enlarging 2 to 4 puts output 0 at -0.25, which the clamp
        // moves to 0.
        const double position = std::clamp((i + 0.5) * step - 0.5, 0.0, sourceSize - 1.0);
        // The position is not negative, so the cast rounds down.
        const int first = static_cast<int>(position);
        // The last source pixel has no next neighbour and is paired with itself.
        result[static_cast<std::size_t>(i)] = {first, std::min(first + 1, sourceSize - 1),
                                               static_cast<float>(position - first)};
    }
    return result;
}

}  // namespace

Texture duplicateTexture(const Texture& source) {
    if (source.format == PixelFormat::RGBA8) return source;
    Texture copy = blankLike(source, PixelFormat::RGBA8);
    // Must come before the colour copy, which overwrites three bytes of a pixel and leaves the
    // fourth, the alpha, at 255.
    std::fill(copy.pixels.begin(), copy.pixels.end(), std::uint8_t{255});
    copyColour(source, copy);
    return copy;
}

Texture withoutAlpha(const Texture& source) {
    if (source.format == PixelFormat::RGB8) return source;
    Texture copy = blankLike(source, PixelFormat::RGB8);
    copyColour(source, copy);
    return copy;
}

Texture scaledTo(const Texture& source, int width, int height) {
    Texture target{source.name, std::max(width, 0), std::max(height, 0), source.format, {}};
    const int channels = bytesPerPixel(source.format);
    target.pixels.resize(pixelCount(target) * static_cast<std::size_t>(channels));
    // An empty or short source gives a zeroed target of the requested size. The check also
    // protects the unchecked indexing in `at`.
    if (pixelCount(source) == 0 || source.pixels.size() < pixelCount(source) * channels) return target;
    const auto columns = taps(source.width, target.width);
    const auto rows = taps(source.height, target.height);
    const auto at = [&](int x, int y, int c) {
        return static_cast<float>(
            source.pixels[(static_cast<std::size_t>(y) * source.width + x) * channels + c]);
    };
    // Advances one byte per channel, so the loops must nest as the pixels are stored: rows,
    // columns, channels.
    auto out = target.pixels.begin();
    for (const Tap& row : rows) {
        for (const Tap& column : columns) {
            for (int c = 0; c < channels; ++c) {
                // Blends along x in the upper and lower rows, then along y between the results.
                // With both weights 0.5, the values 0 and 100 over 100 and 200 give 50 and 150,
                // then 100.
                const float top =
                    std::lerp(at(column.first, row.first, c), at(column.second, row.first, c), column.weight);
                const float bottom = std::lerp(at(column.first, row.second, c),
                                               at(column.second, row.second, c), column.weight);
                *out++ = static_cast<std::uint8_t>(std::lround(std::lerp(top, bottom, row.weight)));
            }
        }
    }
    return target;
}

Texture scaledToFit(const Texture& source, int maxSide) {
    const int side = std::max(maxSide, 1);
    const int longer = std::max(source.width, source.height);
    if (longer <= side) return source;
    const double scale = static_cast<double>(side) / longer;
    // The lower bound matters for thin pictures: 4000 x 1 fitted to 1000 has a scale of 0.25,
    // which would round the height to 0.
    const auto fitted = [scale](int size) {
        return std::max(1, static_cast<int>(std::lround(size * scale)));
    };
    return scaledTo(source, fitted(source.width), fitted(source.height));
}

}  // namespace engine
