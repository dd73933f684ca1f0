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
