/*
 * Turns encoded bytes in memory into audio clips and textures, and textures back into PNG. MPEG
 * audio is pulled through mpg123 by read and seek callbacks and gathered as interleaved 16-bit
 * samples. Images are told apart by their first bytes: JPEG goes to libjpeg, PNG to stb_image, and
 * both refuse too many pixels once the header is known. The decoders report failure as an error
 * result, and encodePng() as an empty vector. libjpeg leaves a failed decode by longjmp, which
 * decides where the state of a JPEG decode may live.
 */
#include "platform/media/decode.h"

#include <jpeglib.h>
#include <mpg123.h>
#include <stb_image.h>
#include <stb_image_write.h>
#include <sys/types.h>
#include <cstdio>

#include <algorithm>
#include <array>
#include <climits>
#include <csetjmp>
#include <cstring>
#include <mutex>
#include <string>

namespace media {

double AudioClip::lengthSeconds() const {
    if (sampleRate <= 0 || channels <= 0) return 0.0;
    // The samples are interleaved, so they are divided by the channels first: 96000 samples in 2
    // channels at 48000 Hz are 48000 frames, or 1 second.
    return static_cast<double>(samples.size() / static_cast<std::size_t>(channels)) / sampleRate;
}

namespace {

// Bounds on what untrusted bytes may expand to: about 45 minutes of 48 kHz stereo, and 8192 x 8192 pixels.
constexpr std::size_t maxSamples = std::size_t{1} << 28;
constexpr long long maxPixels = 8192LL * 8192LL;

// mpg123 reads the bytes through these callbacks, so it can skip tags and find the stream's end.
struct MemoryStream {
    // A view of the caller's bytes, not a copy, so they must outlive the decoder that reads them.
    std::span<const std::uint8_t> bytes;
    std::size_t position = 0;
};

mpg123_ssize_t readStream(void* handle, void* buffer, size_t count) {
    auto& stream = *static_cast<MemoryStream*>(handle);
    // The position never passes the size, as seekStream refuses such targets, so the subtraction
    // cannot wrap. At the end this takes 0 bytes, which mpg123 reads as the end of the stream.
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
    // The position just past the last byte is allowed. A refused seek leaves the position alone:
    // 128 bytes back from the end of 100 bytes gives -28, and so -1.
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
    // Decodes may start on several threads; the library is still set up once, and the others wait
    // for it.
    std::call_once(initialised, [] { mpg123_init(); });
    int code = MPG123_OK;
    Mpg123Handle handle(mpg123_new(nullptr, &code));
    if (!handle)
        return text::failure(std::string("The MPEG audio decoder could not start: ") +
                             mpg123_plain_strerror(code));
    mpg123_param(handle.get(), MPG123_ADD_FLAGS, MPG123_QUIET, 0);
    // Clears the accepted output formats, so that the loop below can allow 16-bit samples alone.
    // As every rate is allowed in mono and stereo, a stream keeps its own rate and channels.
    mpg123_format_none(handle.get());
    const long* rates = nullptr;
    std::size_t rateCount = 0;
    mpg123_rates(&rates, &rateCount);
    for (std::size_t i = 0; i < rateCount; ++i)
        mpg123_format(handle.get(), rates[i], MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    // The callbacks must be in place before the handle is opened, since opening already uses them.
    // There is no cleanup callback, because the stream belongs to the caller.
    if (mpg123_replace_reader_handle(handle.get(), readStream, seekStream, nullptr) != MPG123_OK ||
        mpg123_open_handle(handle.get(), &stream) != MPG123_OK)
        return text::failure(std::string("The MPEG audio decoder could not open the data: ") +
                             mpg123_strerror(handle.get()));
    return handle;
}

}  // namespace

text::Result<AudioClip> decodeMpegAudio(std::span<const std::uint8_t> bytes) {
    if (bytes.empty()) return notMpegAudio("no bytes");
    // Declared before the decoder, so it is destroyed after it; the decoder keeps a pointer to
    // this stream.
    MemoryStream stream{bytes};
    auto opened = openDecoder(stream);
    if (!opened.ok()) return text::failure(opened.error());
    mpg123_handle* handle = opened.value().get();

    long rate = 0;
    int channels = 0;
    int encoding = 0;
    // Reads ahead to the first audio frame. MPG123_DONE here means that the data ended without
    // one.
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
        // The count is in bytes, so 4096 written bytes are 2048 samples. They are appended before
        // the code is looked at, because a call that reports the end or an error may still have
        // delivered samples.
        clip.samples.insert(clip.samples.end(), buffer.begin(),
                            buffer.begin() + written / sizeof(std::int16_t));
        // Checked after each block, so the clip passes the bound by at most one buffer of 8192
        // samples before the decode gives up.
        if (clip.samples.size() > maxSamples) return text::failure("The audio is too long to decode");
        if (code == MPG123_DONE) break;
        if (code == MPG123_NEW_FORMAT) {
            // A stream that changes its format midway cannot be one interleaved clip; keep the first part.
            mpg123_getformat(handle, &rate, &channels, &encoding);
            if (rate != clip.sampleRate || channels != clip.channels) break;
            continue;
        }
        // An error midway fails the whole decode; the samples gathered so far are dropped.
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
    // With 2 components the second is alpha, with 4 the fourth. A grey and alpha pixel (80, 200)
    // becomes (80, 80, 80, 200).
    const bool alpha = components == 2 || components == 4;
    engine::Texture texture;
    texture.width = width;
    texture.height = height;
    texture.format = alpha ? engine::PixelFormat::RGBA8 : engine::PixelFormat::RGB8;
    const std::size_t count = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    // RGB and RGBA already have the texture's layout and are copied in one piece.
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

namespace {

constexpr std::uint8_t kPngMagic[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
constexpr std::uint8_t kJpegMagic[] = {0xFF, 0xD8, 0xFF};

bool startsWith(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> magic) {
    // The length is compared first, so data shorter than the signature is never read past its end.
    return bytes.size() >= magic.size() && std::equal(magic.begin(), magic.end(), bytes.begin());
}

text::Error tooLarge(long long width, long long height) {
    return {"The image is too large to decode: " + std::to_string(width) + " x " + std::to_string(height) +
            " pixels"};
}

// One JPEG decode: libjpeg reports errors through error_exit, which must not return, so it jumps back
// to the decode with its message; the progress monitor jumps the same way past the scan bound or on a
// stop. Everything libjpeg's frames would skip lives here, on the heap, outside them.
struct JpegDecode {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf jump{};
    char message[JMSG_LENGTH_MAX] = {};
    int maxScans = 0;
    std::stop_token stop;
    // Set once jpeg_create_decompress has returned. If that call itself fails, the destructor has
    // no decompressor to destroy.
    bool created = false;
    bool tooManyScans = false;
    bool stopped = false;
    engine::Texture texture;
    std::vector<std::uint8_t> row;  // one CMYK row, before it becomes RGB

    ~JpegDecode() {
        if (created) jpeg_destroy_decompress(&info);
    }
};

JpegDecode& decodeOf(j_common_ptr info) {
    // Both callbacks get only libjpeg's common struct; client_data leads back to the decode that
    // owns it.
    return *static_cast<JpegDecode*>(info->client_data);
}

[[noreturn]] void jpegFailed(j_common_ptr info) {
    JpegDecode& decode = decodeOf(info);
    (*info->err->format_message)(info, decode.message);
    std::longjmp(decode.jump, 1);
}

// Damaged data that libjpeg can still decode is not an error of the app; it is not written anywhere.
void jpegWarning(j_common_ptr) {}

void jpegProgress(j_common_ptr info) {
    JpegDecode& decode = decodeOf(info);
    // A progressive file can hold many scans over the same pixels, so its size alone does not
    // bound the work. With a bound of 100, the decode ends when scan 101 is reached.
    if (decode.info.input_scan_number > decode.maxScans) {
        decode.tooManyScans = true;
        std::longjmp(decode.jump, 1);
    }
    if (decode.stop.stop_requested()) {
        decode.stopped = true;
        std::longjmp(decode.jump, 1);
    }
}

text::Error jpegFailure(const JpegDecode& decode) {
    // The flags come before the message, because a jump from the progress monitor writes no
    // message.
    if (decode.tooManyScans)
        return {"The JPEG image holds more than " + std::to_string(decode.maxScans) +
                " scans, more than a picture needs; it is not decoded"};
    if (decode.stopped) return {"The decode of the image was stopped"};
    return {std::string("The data is not an image: ") + decode.message};
}

// Adobe's CMYK as libjpeg gives it (inverted): each colour channel darkened by black.
void cmykToRgb(std::span<const std::uint8_t> cmyk, std::uint8_t* rgb) {
    for (std::size_t i = 0; i + 3 < cmyk.size(); i += 4, rgb += 3) {
        // Inverted values mean that 255 is no ink, so a black of 255 leaves the colours as they
        // are. A channel of 200 with a black of 128 gives 25600 / 255, cut to 100.
        const unsigned black = cmyk[i + 3];
        for (std::size_t c = 0; c < 3; ++c) rgb[c] = static_cast<std::uint8_t>(cmyk[i + c] * black / 255);
    }
}

text::Result<engine::Texture> decodeJpeg(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                         std::stop_token stop) {
    // Held by a pointer that does not change after setjmp, so it is still valid after a jump, and
    // its destructor frees everything on each return.
    const auto decode = std::make_unique<JpegDecode>();
    decode->maxScans = limits.maxJpegScans;
    decode->stop = std::move(stop);
    jpeg_decompress_struct& info = decode->info;
    // jpeg_create_decompress clears the struct but keeps client_data and err, so these two are set
    // before it.
    info.client_data = decode.get();
    info.err = jpeg_std_error(&decode->errors);
    // jpeg_std_error fills in the whole table, so the replacements have to follow it.
    decode->errors.error_exit = jpegFailed;
    decode->errors.output_message = jpegWarning;
    // Errors from the libjpeg calls below come back here with a nonzero result. It must stand
    // before the first call that can fail, and in this function, which stays active while libjpeg
    // runs.
    if (setjmp(decode->jump)) return jpegFailure(*decode);
    jpeg_create_decompress(&info);
    decode->created = true;
    // The monitor is attached after creation, which would have cleared the pointer.
    decode->progress.progress_monitor = jpegProgress;
    info.progress = &decode->progress;
    // libjpeg reads straight from the caller's bytes, which must stay in place until the decode
    // ends.
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    // The size is known from the header, so a huge image is turned away before its pixels are
    // allocated. The product is formed in 64 bits, where it cannot overflow.
    if (static_cast<long long>(info.image_width) * info.image_height > maxPixels)
        return tooLarge(info.image_width, info.image_height);
    // libjpeg turns YCCK into CMYK but neither of them into RGB, so these images are taken as CMYK
    // and converted row by row here.
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_RGB;
    jpeg_start_decompress(&info);
    engine::Texture& texture = decode->texture;
    texture.width = static_cast<int>(info.output_width);
    texture.height = static_cast<int>(info.output_height);
    texture.format = engine::PixelFormat::RGB8;
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 3;
    texture.pixels.resize(stride * info.output_height);
    if (cmyk) decode->row.resize(static_cast<std::size_t>(info.output_width) * 4);
    // jpeg_read_scanlines calls the progress monitor for every row, so a stop is seen there too.
    while (info.output_scanline < info.output_height) {
        std::uint8_t* target = texture.pixels.data() + stride * info.output_scanline;
        // RGB rows are decoded straight into the texture; CMYK rows are 4 bytes a pixel and pass
        // through the spare row first.
        JSAMPROW row = cmyk ? decode->row.data() : target;
        if (jpeg_read_scanlines(&info, &row, 1) == 1 && cmyk) cmykToRgb(decode->row, target);
    }
    // This call can still fail and jump, in which case the finished pixels are discarded with the
    // decode.
    jpeg_finish_decompress(&info);
    return std::move(decode->texture);
}

text::Result<engine::Texture> decodePng(std::span<const std::uint8_t> bytes) {
    // stb_image takes the length as an int, so longer data is refused before the cast could change
    // it.
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        return text::failure("The image is too large to decode");
    const int length = static_cast<int>(bytes.size());
    int width = 0;
    int height = 0;
    int components = 0;
    // The header is read first, so that a huge image is refused before its pixels are allocated.
    if (stbi_info_from_memory(bytes.data(), length, &width, &height, &components) &&
        static_cast<long long>(width) * height > maxPixels)
        return tooLarge(width, height);
    // The final 0 asks for as many components as the file has. Data whose header could not be read
    // also comes to this call, whose failure supplies the reason.
    std::unique_ptr<stbi_uc, StbiDeleter> pixels(
        stbi_load_from_memory(bytes.data(), length, &width, &height, &components, 0));
    if (!pixels) return text::failure(std::string("The data is not an image: ") + stbi_failure_reason());
    return texture(pixels.get(), width, height, components);
}

}  // namespace

// PNG and JPEG are the image formats of the app; stb_image reads others too, which are refused.
text::Result<engine::Texture> decodeImage(std::span<const std::uint8_t> bytes, const ImageLimits& limits,
                                          std::stop_token stop) {
    if (bytes.empty()) return text::failure("The data is not an image: no bytes");
    // The choice rests on the leading bytes alone. The scan limit and the stop token apply to
    // JPEG; a PNG decode runs to its end.
    if (startsWith(bytes, kJpegMagic)) return decodeJpeg(bytes, limits, std::move(stop));
    if (startsWith(bytes, kPngMagic)) return decodePng(bytes);
    return text::failure("The data is not an image: only PNG and JPEG are read");
}

std::vector<std::uint8_t> encodePng(const engine::Texture& texture) {
    const int channels = engine::bytesPerPixel(texture.format);
    // Negative sides count as 0, since the cast to an unsigned type would make them huge. A 2 x 2
    // RGB texture needs 12 bytes.
    const std::size_t needed = static_cast<std::size_t>(std::max(texture.width, 0)) *
                               static_cast<std::size_t>(std::max(texture.height, 0)) *
                               static_cast<std::size_t>(channels);
    // The encoder reads exactly this many bytes from the pixels, so a shorter buffer gives an
    // empty result; extra bytes are ignored.
    if (needed == 0 || texture.pixels.size() < needed) return {};
    std::vector<std::uint8_t> png;
    // Converts to a plain function pointer because it captures nothing; the output vector arrives
    // through the context argument.
    const auto append = [](void* context, void* data, int size) {
        auto& out = *static_cast<std::vector<std::uint8_t>*>(context);
        const auto* begin = static_cast<const std::uint8_t*>(data);
        out.insert(out.end(), begin, begin + size);
    };
    // The last argument is the length of a row in bytes; rows follow each other without padding.
    if (!stbi_write_png_to_func(append, &png, texture.width, texture.height, channels, texture.pixels.data(),
                                texture.width * channels))
        return {};
    return png;
}

}  // namespace media
