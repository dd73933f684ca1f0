#pragma once

#include <jpeglib.h>
#include <cstdio>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace media::testing {

// The number of scans (SOS markers) of a JPEG file; entropy-coded data never holds FF DA.
inline int scanCount(std::string_view jpeg) {
    int scans = 0;
    for (std::size_t at = jpeg.find("\xFF\xDA"); at != std::string_view::npos;
         at = jpeg.find("\xFF\xDA", at + 2))
        ++scans;
    return scans;
}

// A progressive JPEG of width x height in libjpeg's simple progression, whose last scan is repeated
// until the file holds `scans` scans: the shape of a picture built to keep its decoder busy, each
// repeat costing a pass over the whole picture. A decoder warns of the repeats and still decodes it.
inline std::string progressiveJpeg(int width, int height, int scans) {
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 3);
    while (info.next_scanline < info.image_height) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<std::uint8_t>((i * 7 + info.next_scanline * 13) & 0xFF);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    std::string file(reinterpret_cast<const char*>(buffer), size);
    jpeg_destroy_compress(&info);
    std::free(buffer);

    // The last scan runs from its SOS marker to the EOI marker that ends the file.
    const std::size_t lastScan = file.rfind("\xFF\xDA");
    const std::string scan = file.substr(lastScan, file.size() - 2 - lastScan);
    std::string repeated;
    for (int have = scanCount(file); have < scans; ++have) repeated += scan;
    file.insert(file.size() - 2, repeated);
    return file;
}

}  // namespace media::testing
