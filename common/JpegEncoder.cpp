#include "common/JpegEncoder.h"

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

#include <vector>

namespace {

// Larger sides make libjpeg's error handler end the whole process.
constexpr int LargestSide = 65500;

J_COLOR_SPACE colourSpace(PixelLayout layout)
{
    switch (layout) {
    case PixelLayout::Rgbx8888: return JCS_EXT_RGBX;
    case PixelLayout::Bgrx8888: return JCS_EXT_BGRX;
    case PixelLayout::Rgb888: break;
    }
    return JCS_RGB;
}

int bytesPerPixel(PixelLayout layout)
{
    return layout == PixelLayout::Rgb888 ? 3 : 4;
}

} // namespace

QByteArray EncodeJpeg(const PixelView &image, int quality, JpegScans scans)
{
    if (!image.pixels || image.width <= 0 || image.height <= 0 || image.width > LargestSide
        || image.height > LargestSide || image.bytesPerLine < qsizetype(image.width) * bytesPerPixel(image.layout))
        return {};
    jpeg_compress_struct compressor{};
    jpeg_error_mgr errors{};
    compressor.err = jpeg_std_error(&errors);
    jpeg_create_compress(&compressor);
    unsigned char *buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&compressor, &buffer, &size);
    compressor.image_width = JDIMENSION(image.width);
    compressor.image_height = JDIMENSION(image.height);
    compressor.input_components = bytesPerPixel(image.layout);
    compressor.in_color_space = colourSpace(image.layout);
    jpeg_set_defaults(&compressor);
    jpeg_set_quality(&compressor, quality, TRUE);
    std::vector<jpeg_scan_info> bands;
    if (scans == JpegScans::Progressive)
        jpeg_simple_progression(&compressor);
    if (scans == JpegScans::EveryBand) {
        bands.push_back({3, {0, 1, 2, 0}, 0, 0, 0, 0});
        for (int component = 0; component < 3; ++component)
            for (int band = 1; band < 64; ++band)
                bands.push_back({1, {component, 0, 0, 0}, band, band, 0, 0});
        compressor.scan_info = bands.data();
        compressor.num_scans = int(bands.size());
    }
    jpeg_start_compress(&compressor, TRUE);
    while (compressor.next_scanline < compressor.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(image.pixels + qsizetype(compressor.next_scanline) * image.bytesPerLine);
        jpeg_write_scanlines(&compressor, &row, 1);
    }
    jpeg_finish_compress(&compressor);
    jpeg_destroy_compress(&compressor);
    QByteArray result(reinterpret_cast<const char *>(buffer), qsizetype(size));
    std::free(buffer);
    return result;
}
