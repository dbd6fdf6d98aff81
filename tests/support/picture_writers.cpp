#include "tests/support/picture_writers.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

#include <gif_lib.h>
#include <jpeglib.h>
#include <lcms2.h>
#include <png.h>

namespace tavelin::test {

namespace {

void append_png(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<Bytes*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Packs one row of samples into the bytes of the file's bit depth.
Bytes png_row(const PngLayout& layout, int y, int channels) {
    const std::size_t per_row = static_cast<std::size_t>(layout.width) * channels;
    Bytes row((per_row * layout.bit_depth + 7) / 8, 0);
    for (std::size_t i = 0; i < per_row; ++i) {
        const std::uint16_t v = layout.samples[static_cast<std::size_t>(y) * per_row + i];
        if (layout.bit_depth == 16) {
            row[i * 2] = static_cast<std::uint8_t>(v >> 8);
            row[i * 2 + 1] = static_cast<std::uint8_t>(v);
        } else if (layout.bit_depth == 8) {
            row[i] = static_cast<std::uint8_t>(v);
        } else {
            const std::size_t bit = i * layout.bit_depth;
            row[bit / 8] |= static_cast<std::uint8_t>(v << (8 - layout.bit_depth - bit % 8));
        }
    }
    return row;
}

int png_channels(int color_type) {
    switch (color_type) {
    case PNG_COLOR_TYPE_RGB: return 3;
    case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
    case PNG_COLOR_TYPE_RGBA: return 4;
    default: return 1;
    }
}

// The frame that calls setjmp holds no object with a destructor.
bool png_write_stage(png_structp png, png_infop info, const PngLayout& layout, png_bytepp rows,
                     std::vector<png_color>& colours, Bytes& out) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_write_fn(png, &out, append_png, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(layout.width), static_cast<png_uint_32>(layout.height),
                 layout.bit_depth, layout.color_type, layout.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (!colours.empty()) {
        png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    }
    if (!layout.palette_alpha.empty())
        png_set_tRNS(png, info, layout.palette_alpha.data(), static_cast<int>(layout.palette_alpha.size()), nullptr);
    if (layout.gamma > 0) png_set_gAMA(png, info, layout.gamma);
    if (layout.srgb_chunk) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    if (!layout.icc_profile.empty())
        png_set_iCCP(png, info, "test", PNG_COMPRESSION_TYPE_BASE, layout.icc_profile.data(),
                     static_cast<png_uint_32>(layout.icc_profile.size()));
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    return true;
}

Bytes save_profile(cmsHPROFILE profile) {
    cmsUInt32Number size = 0;
    cmsSaveProfileToMem(profile, nullptr, &size);
    Bytes bytes(size);
    cmsSaveProfileToMem(profile, bytes.data(), &size);
    cmsCloseProfile(profile);
    return bytes;
}

int append_gif(GifFileType* gif, const GifByteType* data, int length) {
    auto* out = static_cast<Bytes*>(gif->UserData);
    out->insert(out->end(), data, data + length);
    return length;
}

}  // namespace

Bytes write_png(const PngLayout& layout) {
    const int channels = png_channels(layout.color_type);
    std::vector<Bytes> packed;
    for (int y = 0; y < layout.height; ++y) packed.push_back(png_row(layout, y, channels));
    std::vector<png_bytep> rows;
    for (Bytes& row : packed) rows.push_back(row.data());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    std::vector<png_color> colours;
    for (const auto& c : layout.palette) colours.push_back({c[0], c[1], c[2]});
    Bytes out;
    const bool written = png_write_stage(png, info, layout, rows.data(), colours, out);
    png_destroy_write_struct(&png, &info);
    if (!written) throw std::runtime_error("the test PNG could not be written");
    return out;
}

PngLayout png_layout(int width, int height, int color_type, int bit_depth, std::vector<std::uint16_t> samples) {
    PngLayout layout;
    layout.width = width;
    layout.height = height;
    layout.color_type = color_type;
    layout.bit_depth = bit_depth;
    layout.samples = std::move(samples);
    return layout;
}

GifFrame gif_frame(int left, int top, int width, int height, std::vector<std::uint8_t> indices, int transparent) {
    GifFrame f;
    f.left = left;
    f.top = top;
    f.width = width;
    f.height = height;
    f.indices = std::move(indices);
    f.transparent = transparent;
    return f;
}

GifLayout gif_layout(int width, int height, std::vector<std::array<std::uint8_t, 3>> palette,
                     std::vector<GifFrame> frames) {
    GifLayout layout;
    layout.width = width;
    layout.height = height;
    layout.palette = std::move(palette);
    layout.frames = std::move(frames);
    return layout;
}

Bytes exif_block(int orientation, bool big_endian) {
    Bytes b{'E', 'x', 'i', 'f', 0, 0};
    const auto u16 = [&](unsigned v) {
        if (big_endian) b.insert(b.end(), {static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)});
        else b.insert(b.end(), {static_cast<std::uint8_t>(v), static_cast<std::uint8_t>(v >> 8)});
    };
    const auto u32 = [&](unsigned v) {
        if (big_endian) {
            u16(v >> 16);
            u16(v & 0xFFFF);
        } else {
            u16(v & 0xFFFF);
            u16(v >> 16);
        }
    };
    b.push_back(big_endian ? 'M' : 'I');
    b.push_back(big_endian ? 'M' : 'I');
    u16(42);
    u32(8);  // first directory right after the TIFF header
    u16(2);  // two entries: a resolution unit, then the orientation
    u16(0x0128);
    u16(3);
    u32(1);
    u16(2);
    u16(0);
    u16(0x0112);
    u16(3);
    u32(1);
    u16(static_cast<unsigned>(orientation));
    u16(0);
    u32(0);  // no next directory
    return b;
}

Bytes write_jpeg(const JpegLayout& layout) {
    jpeg_compress_struct cinfo{};
    jpeg_error_mgr errors{};
    cinfo.err = jpeg_std_error(&errors);
    jpeg_create_compress(&cinfo);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&cinfo, &buffer, &size);
    cinfo.image_width = static_cast<JDIMENSION>(layout.width);
    cinfo.image_height = static_cast<JDIMENSION>(layout.height);
    cinfo.input_components = layout.components;
    cinfo.in_color_space = layout.components == 1 ? JCS_GRAYSCALE : layout.components == 4 ? JCS_CMYK : JCS_RGB;
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 100, TRUE);
    for (int c = 0; c < cinfo.num_components; ++c) {  // no chroma subsampling: colours stay where drawn
        cinfo.comp_info[c].h_samp_factor = 1;
        cinfo.comp_info[c].v_samp_factor = 1;
    }
    if (layout.components == 4) cinfo.write_Adobe_marker = layout.adobe_marker ? TRUE : FALSE;
    if (layout.progressive) jpeg_simple_progression(&cinfo);
    jpeg_start_compress(&cinfo, TRUE);
    if (layout.orientation > 0) {
        const Bytes exif = exif_block(layout.orientation);
        jpeg_write_marker(&cinfo, JPEG_APP0 + 1, exif.data(), static_cast<unsigned>(exif.size()));
    }
    if (!layout.icc_profile.empty())
        jpeg_write_icc_profile(&cinfo, layout.icc_profile.data(), static_cast<unsigned>(layout.icc_profile.size()));
    const std::size_t row_bytes = static_cast<std::size_t>(layout.width) * layout.components;
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(layout.samples.data() + cinfo.next_scanline * row_bytes);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    Bytes out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

Bytes jpeg_declaring_huge(int components, bool progressive) {
    JpegLayout l;
    l.width = l.height = 16;
    l.components = components;
    l.samples.assign(16 * 16 * static_cast<std::size_t>(components), 100);
    l.progressive = progressive;
    Bytes file = write_jpeg(l);
    const std::uint8_t frame = progressive ? 0xC2 : 0xC0;
    for (std::size_t at = 2; at + 9 < file.size(); ++at)
        if (file[at] == 0xFF && file[at + 1] == frame) {
            file[at + 5] = 4096 >> 8, file[at + 6] = 0;   // height
            file[at + 7] = 16384 >> 8, file[at + 8] = 0;  // width
            break;
        }
    return file;
}

Bytes write_gif(const GifLayout& layout) {
    Bytes out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, append_gif, &error);
    if (!gif) throw std::runtime_error("the test GIF could not be opened");
    std::vector<GifColorType> colours;
    for (const auto& c : layout.palette) colours.push_back({c[0], c[1], c[2]});
    ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, layout.width, layout.height, 8, 0, map);
    for (const GifFrame& f : layout.frames) {
        if (f.transparent >= 0) {
            const GifByteType control[4] = {1, 0, 0, static_cast<GifByteType>(f.transparent)};
            EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control);
        }
        EGifPutImageDesc(gif, f.left, f.top, f.width, f.height, f.interlaced, nullptr);
        std::vector<int> order;
        if (f.interlaced) {
            for (int y = 0; y < f.height; y += 8) order.push_back(y);
            for (int y = 4; y < f.height; y += 8) order.push_back(y);
            for (int y = 2; y < f.height; y += 4) order.push_back(y);
            for (int y = 1; y < f.height; y += 2) order.push_back(y);
        } else {
            for (int y = 0; y < f.height; ++y) order.push_back(y);
        }
        for (const int y : order) {
            std::vector<GifPixelType> row(f.indices.begin() + y * f.width, f.indices.begin() + (y + 1) * f.width);
            EGifPutLine(gif, row.data(), f.width);
        }
    }
    EGifCloseFile(gif, &error);
    GifFreeMapObject(map);
    return out;
}

Bytes linear_rgb_profile() {
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsToneCurve* curves[3] = {linear, linear, linear};
    cmsCIExyY white{0.3127, 0.3290, 1.0};
    cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(linear);
    return save_profile(profile);
}

Bytes linear_grey_profile() {
    cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
    cmsHPROFILE profile = cmsCreateGrayProfile(cmsD50_xyY(), linear);
    cmsFreeToneCurve(linear);
    return save_profile(profile);
}

}  // namespace tavelin::test
