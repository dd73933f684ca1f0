#include "platform/media/decode.h"

#include <mpg123.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <sys/types.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>

namespace media {

double AudioClip::lengthSeconds() const {
    if (sampleRate <= 0 || channels <= 0) return 0.0;
    return static_cast<double>(samples.size() / static_cast<std::size_t>(channels)) / sampleRate;
}

namespace {

// Bounds on what untrusted bytes may expand to: about 45 minutes of 48 kHz stereo, and 8192 x 8192 pixels.
constexpr std::size_t maxSamples = std::size_t{1} << 28;
constexpr long long maxPixels = 8192LL * 8192LL;

// mpg123 reads the bytes through these callbacks, so it can skip tags and find the stream's end.
struct MemoryStream {
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

mpg123_ssize_t readStream(void* handle, void* buffer, size_t count) {
    auto& stream = *static_cast<MemoryStream*>(handle);
    const std::size_t taken = std::min(count, stream.bytes.size() - stream.position);
    std::memcpy(buffer, stream.bytes.data() + stream.position, taken);
    stream.position += taken;
    return static_cast<mpg123_ssize_t>(taken);
}

off_t seekStream(void* handle, off_t offset, int whence) {
    auto& stream = *static_cast<MemoryStream*>(handle);
    const off_t size = static_cast<off_t>(stream.bytes.size());
    const off_t base = whence == SEEK_SET   ? 0
                       : whence == SEEK_CUR ? static_cast<off_t>(stream.position)
                                            : size;
    const off_t target = base + offset;
    if (target < 0 || target > size) return -1;
    stream.position = static_cast<std::size_t>(target);
    return target;
}

struct Mpg123Deleter {
    void operator()(mpg123_handle* handle) const {
        mpg123_close(handle);
        mpg123_delete(handle);
    }
};
using Mpg123Handle = std::unique_ptr<mpg123_handle, Mpg123Deleter>;

text::Error notMpegAudio(const std::string& reason) {
    return {"The data is not MPEG audio: " + reason};
}

// A decoder that writes nothing to stderr and always delivers signed 16-bit samples.
text::Result<Mpg123Handle> openDecoder(MemoryStream& stream) {
    static std::once_flag initialised;
    std::call_once(initialised, [] { mpg123_init(); });
    int code = MPG123_OK;
    Mpg123Handle handle(mpg123_new(nullptr, &code));
    if (!handle)
        return text::failure(std::string("The MPEG audio decoder could not start: ") +
                             mpg123_plain_strerror(code));
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    mpg123_format_none(handle.get());
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    if (mpg123_replace_reader_handle(handle.get(), readStream, seekStream, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle.get(), &stream) != MPG123_OK)
        return text::failure(std::string("The MPEG audio decoder could not open the data: ") +
                             mpg123_strerror(handle.get()));
    return handle;
}

}  // namespace

text::Result<AudioClip> decodeMpegAudio(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return notMpegAudio("no bytes");
    MemoryStream stream{bytes};
    auto opened = openDecoder(stream);
    if (!opened.ok()) return text::failure(opened.error());
    mpg123_handle* handle = opened.value().get();

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    const int found = mpg123_getformat(handle, &rate, &channels, &encoding);
    if (found == MPG123_DONE)
        return notMpegAudio("no audio frame in " + std::to_string(bytes.size()) + " bytes");
    if (found != MPG123_OK) return notMpegAudio(mpg123_strerror(handle));

    AudioClip clip;
    clip.sampleRate = static_cast<int>(rate);
    clip.channels = channels;
    std::array<std::int16_t, 8192> buffer{};
    for (;;) {
        std::size_t written = 0;
        const int code = mpg123_read(handle, buffer.data(), sizeof(buffer), &written);
        clip.samples.insert(clip.samples.end(), buffer.begin(),
                            buffer.begin() + written / sizeof(std::int16_t));
        if (clip.samples.size() > maxSamples) return text::failure("The audio is too long to decode");
        if (code == MPG123_DONE) break;
        if (code == MPG123_NEW_FORMAT) {
            // A stream that changes its format midway cannot be one interleaved clip; keep the first part.
            mpg123_getformat(handle, &rate, &channels, &encoding);
            if (rate != clip.sampleRate || channels != clip.channels) break;
            continue;
        }
        if (code != MPG123_OK) return notMpegAudio(mpg123_strerror(handle));
    }
    if (clip.samples.empty()) return notMpegAudio("no samples could be decoded");
    return clip;
}

namespace {

struct StbiDeleter {
    void operator()(stbi_uc* pixels) const { stbi_image_free(pixels); }
};

// stb's pixels as the file has them (grey, grey and alpha, RGB or RGBA), grey widened to RGB.
engine::Texture texture(const stbi_uc* pixels, int width, int height, int components) {
    const bool alpha = components == 2 || components == 4;
    engine::Texture texture;
    texture.width = width;
    texture.height = height;
    texture.format = alpha ? engine::PixelFormat::RGBA8 : engine::PixelFormat::RGB8;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (components >= 3) {
        texture.pixels.assign(pixels, pixels + count * static_cast<std::size_t>(components));
        return texture;
    }
    texture.pixels.reserve(count * static_cast<std::size_t>(bytesPerPixel(texture.format)));
    for (std::size_t i = 0; i < count; ++i) {
        const stbi_uc* pixel = pixels + i * static_cast<std::size_t>(components);
        texture.pixels.insert(texture.pixels.end(), {pixel[0], pixel[0], pixel[0]});
        if (alpha) texture.pixels.push_back(pixel[1]);
    }
    return texture;
}

}  // namespace

// PNG and JPEG are the image formats of the app; stb_image reads others too, which are refused.
bool isPngOrJpeg(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static constexpr std::uint8_t jpeg[] = {0xFF, 0xD8, 0xFF};
    const auto startsWith = [bytes](std::span<const std::uint8_t> magic) {
        return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
    };
    return startsWith(png) || startsWith(jpeg);
}

text::Result<engine::Texture> decodeImage(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return text::failure("The data is not an image: no bytes");
    if (!isPngOrJpeg(bytes)) return text::failure("The data is not an image: only PNG and JPEG are read");
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        return text::failure("The image is too large to decode");
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int components = 0;
    // The header is read first, so that a huge image is refused before its pixels are allocated.
    if (stbi_info_from_memory(bytes.data(), length, &width, &height, &components) &&
        static_cast<long long>(width) * height > maxPixels)
        return text::failure("The image is too large to decode: " + std::to_string(width) + " x " +
                             std::to_string(height) + " pixels");
    std::unique_ptr<stbi_uc, StbiDeleter> pixels(
        stbi_load_from_memory(bytes.data(), length, &width, &height, &components, 0));
    if (!pixels) return text::failure(std::string("The data is not an image: ") + stbi_failure_reason());
    return texture(pixels.get(), width, height, components);
}

std::vector<std::uint8_t> encodePng(const engine::Texture& texture) {
    const int channels = engine::bytesPerPixel(texture.format);
    const std::size_t needed = static_cast<std::size_t>(std::max(texture.width, 0)) *
                               static_cast<std::size_t>(std::max(texture.height, 0)) *
                               static_cast<std::size_t>(channels);
    if (needed == 0 || texture.pixels.size() < needed) return {};
    std::vector<std::uint8_t> png;
    const auto append = [](void* context, void* data, int size) {
        auto& out = *static_cast<std::vector<std::uint8_t>*>(context);
        const auto* begin = static_cast<const std::uint8_t*>(data);
        out.insert(out.end(), begin, begin + size);
    };
    if (!stbi_write_png_to_func(append, &png, texture.width, texture.height, channels, texture.pixels.data(),
                                texture.width * channels))
        return {};
    return png;
}

}  // namespace media
