/*
 * Writes test photographs as JPEG, PNG or GIF through libjpeg, libpng and giflib. The pixels are
 * either a synthetic scene or a picture the caller already has; each public writer wraps them in a
 * callback that fills one row of 8-bit RGB, and one switch hands that callback to the encoder for
 * the format. The encoders ask for each row once, from top to bottom, so only the interlaced PNG
 * needs the whole picture in memory.
 */
#include "bench/photo_files.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

#include <gif_lib.h>
#include <jpeglib.h>
#include <png.h>

namespace tavelin::bench {

namespace {

using RowSource = std::function<void(int y, std::uint8_t* rgb)>;

// Depends on the position alone, with no seed or state, so a pixel gets the same noise in every
// run. The unsigned arithmetic wraps by design.
std::uint32_t hash(std::uint32_t x, std::uint32_t y) {
    std::uint32_t h = x * 0x9E3779B1u ^ (y + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    return h ^ (h >> 12);
}

// Clamps before narrowing, since a sum such as 255 + 8 = 263 would otherwise wrap to 7.
std::uint8_t channel(double v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : std::lround(v)); }

bool write_jpeg(const std::string& path, bool progressive, int width, int height, const RowSource& row) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    jpeg_compress_struct c{};
    jpeg_error_mgr errors{};
    c.err = jpeg_std_error(&errors);
    jpeg_create_compress(&c);
    jpeg_stdio_dest(&c, out);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so the input fields come first; quality and
    // progression come after, or this call would overwrite them.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    if (progressive) jpeg_simple_progression(&c);
    jpeg_start_compress(&c, TRUE);
    std::vector<std::uint8_t> line(static_cast<std::size_t>(width) * 3);
    // jpeg_write_scanlines advances next_scanline, which is therefore both the loop's counter and
    // the row to draw.
    while (c.next_scanline < c.image_height) {
        row(static_cast<int>(c.next_scanline), line.data());
        JSAMPROW r = line.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    return std::fclose(out) == 0;
}

// An interlaced PNG is written from the whole picture: libpng's writer needs
// every row for each pass.
bool write_png(const std::string& path, bool interlaced, int width, int height, const RowSource& row) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // An error in the libpng calls below jumps back to this point with a non-zero value.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(out);
        return false;
    }
    png_init_io(png, out);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, PNG_COLOR_TYPE_RGB,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    if (interlaced) {
        // For 4000 x 3000 this is 36,000,000 bytes; rows holds pointers into it.
        std::vector<std::uint8_t> all(stride * static_cast<std::size_t>(height));
        std::vector<png_bytep> rows(static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) {
            rows[static_cast<std::size_t>(y)] = all.data() + stride * static_cast<std::size_t>(y);
            row(y, rows[static_cast<std::size_t>(y)]);
        }
        png_write_image(png, rows.data());
    } else {
        std::vector<std::uint8_t> line(stride);
        for (int y = 0; y < height; ++y) {
            row(y, line.data());
            png_write_row(png, line.data());
        }
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return std::fclose(out) == 0;
}

// 256 colours: 8 levels of red and green, 4 of blue, ordered-dithered.
bool write_gif(const std::string& path, int width, int height, const RowSource& row) {
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.c_str(), false, &error);
    if (!gif) return false;
    ColorMapObject* map = GifMakeMapObject(256, nullptr);
    // An index holds red in its top 3 bits, green in the next 3 and blue in the low 2: 156 is 100
    // 111 00, giving red 4 * 255 / 7 = 145, green 255 and blue 0.
    for (int i = 0; i < 256; ++i)
        map->Colors[i] = {static_cast<GifByteType>((i >> 5) * 255 / 7),
                          static_cast<GifByteType>(((i >> 2) & 7) * 255 / 7),
                          static_cast<GifByteType>((i & 3) * 255 / 3)};
    bool ok = EGifPutScreenDesc(gif, width, height, 8, 0, map) == GIF_OK &&
              EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    std::vector<std::uint8_t> line(static_cast<std::size_t>(width) * 3);
    std::vector<GifPixelType> indices(static_cast<std::size_t>(width));
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    for (int y = 0; ok && y < height; ++y) {
        row(y, line.data());
        for (int x = 0; x < width; ++x) {
            // The offset lies between -0.469 and 0.469, so a value exactly on a level stays there.
            // Red 100 is level 2.75: over a 4 x 4 tile, 12 pixels round to 3 and 4 to 2, which
            // keeps the mean.
            const double d = (bayer[y & 3][x & 3] + 0.5) / 16 - 0.5;
            const std::uint8_t* p = line.data() + static_cast<std::size_t>(x) * 3;
            const int r = std::clamp(static_cast<int>(std::lround(p[0] * 7 / 255.0 + d)), 0, 7);
            const int g = std::clamp(static_cast<int>(std::lround(p[1] * 7 / 255.0 + d)), 0, 7);
            const int b = std::clamp(static_cast<int>(std::lround(p[2] * 3 / 255.0 + d)), 0, 3);
            // Must pack the bits in the order the colour map was built with.
            indices[static_cast<std::size_t>(x)] = static_cast<GifPixelType>(r << 5 | g << 2 | b);
        }
        ok = EGifPutLine(gif, indices.data(), width) == GIF_OK;
    }
    GifFreeMapObject(map);
    // The close comes before ok in the condition, so that it also runs after a failed line.
    return EGifCloseFile(gif, &error) == GIF_OK && ok;
}

bool write_rows(const std::string& path, PhotoFormat format, int width, int height, const RowSource& row) {
    switch (format) {
    case PhotoFormat::jpeg: return write_jpeg(path, false, width, height, row);
    case PhotoFormat::progressive_jpeg: return write_jpeg(path, true, width, height, row);
    case PhotoFormat::png: return write_png(path, false, width, height, row);
    case PhotoFormat::interlaced_png: return write_png(path, true, width, height, row);
    case PhotoFormat::gif: return write_gif(path, width, height, row);
    }
    return false;
}

}  // namespace

// Shapes are placed by fractions of the width and height, so the scene scales with the picture.
// Later shapes paint over earlier ones.
void draw_camera_row(int width, int height, int y, std::uint8_t* rgb) {
    const double v = static_cast<double>(y) / height;
    for (int x = 0; x < width; ++x) {
        const double u = static_cast<double>(x) / width;
        // Sky over hills, a sun and a dark frame of window bars; fine
        // stripes in the lower left; a little noise everywhere.
        double r = 70 + 120 * v, g = 110 + 80 * v, b = 200 - 90 * v;
        const double hill = 0.62 + 0.08 * std::sin(9 * u) + 0.03 * std::sin(37 * u);
        if (v > hill) r = 60 + 50 * std::sin(20 * u + 7 * v), g = 120 + 40 * std::cos(13 * v), b = 50;
        // The factor 4/3 makes the disc round in a 4:3 picture; its radius is about 0.11 of the
        // height, some 329 pixels at 3000 rows.
        const double du = (u - 0.72) * 4.0 / 3.0, dv = v - 0.25;
        if (du * du + dv * dv < 0.012) r = 255, g = 230, b = 150;
        if (std::fmod(u, 0.33) < 0.012 || std::fmod(v, 0.5) < 0.015) r = g = b = 35;
        // Integer division gives blocks of 3 x 3 pixels, darkened alternately; their size stays
        // the same at any resolution.
        if (u < 0.3 && v > 0.7 && (x / 3 + y / 3) % 2 == 0) r *= 0.6, g *= 0.6, b *= 0.6;
        // The remainder 0 to 16 becomes -8 to 8, and all three channels get the same shift.
        const double n =
            static_cast<double>(hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y)) % 17) - 8;
        std::uint8_t* px = rgb + static_cast<std::size_t>(x) * 3;
        px[0] = channel(r + n), px[1] = channel(g + n), px[2] = channel(b + n);
    }
}

bool write_photo(const std::string& path, PhotoFormat format, int width, int height) {
    return write_rows(path, format, width, height,
                      [&](int y, std::uint8_t* rgb) { draw_camera_row(width, height, y, rgb); });
}

// Copies width * 3 bytes from the start of each row, so a row's pixels must lie contiguously.
bool write_picture(const std::string& path, PhotoFormat format, const RgbPicture& picture) {
    return write_rows(path, format, picture.width, picture.height, [&](int y, std::uint8_t* rgb) {
        std::copy_n(picture.at(0, y), static_cast<std::size_t>(picture.width) * 3, rgb);
    });
}

}  // namespace tavelin::bench
