#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

enum class PixelFormat { RGBA8, RGB8 };

inline int bytesPerPixel(PixelFormat format) {
    return format == PixelFormat::RGBA8 ? 4 : 3;
}

// A pixel buffer, row by row from the top. Render targets are textures too.
struct Texture {
    std::string name;
    int width = 0;
    int height = 0;
    PixelFormat format = PixelFormat::RGBA8;
    std::vector<std::uint8_t> pixels;
};

using TexturePtr = std::shared_ptr<Texture>;

}  // namespace engine

namespace engine {

// A readable copy of the texture in RGBA8 (alpha 255 where the source has none), of the same size.
Texture duplicateTexture(const Texture& source);
// The texture's pixels in RGB8, the alpha channel dropped.
Texture withoutAlpha(const Texture& source);
// The texture resampled (bilinear) to exactly that size, in its own format. Shrinking by more than half
// skips source pixels, as a graphics device's bilinear sampling does.
Texture scaledTo(const Texture& source, int width, int height);
// The texture scaled (bilinear) so that its longer side is at most `maxSide` (at least 1), keeping its
// aspect ratio, each side at least 1 pixel; a copy of it when it already fits.
Texture scaledToFit(const Texture& source, int maxSide);

}  // namespace engine
