// libpng reports errors by a longjmp to the last setjmp. Here the only frames
// that call setjmp are the two small stage functions below; they hold no object
// with a destructor, and the frames the jump crosses are libpng's and the two
// plain callbacks, so no C++ cleanup is ever skipped. The library's state and
// the pixel buffer belong to decode_png, which frees them on every path.
#include "image/png_reader.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <png.h>

#include "color/icc_to_srgb.h"
#include "color/linear_light.h"
#include "core/messages.h"
#include "image/memory_source.h"
#include "image/picture_limits.h"

namespace tavelin {

namespace {

// The first error message of libpng, kept in plain storage.
struct Failure {
    char text[160];
};

void read_from_memory(png_structp png, png_bytep out, png_size_t length) {
    auto* source = static_cast<MemorySource*>(png_get_io_ptr(png));
    if (length > source->left()) png_error(png, "the file ends early");
    source->take(out, length);
}

void on_error(png_structp png, png_const_charp message) {
    auto* failure = static_cast<Failure*>(png_get_error_ptr(png));
    std::snprintf(failure->text, sizeof failure->text, "%s", message ? message : "unknown error");
    png_longjmp(png, 1);
}

void on_warning(png_structp, png_const_charp) {}

// Owns libpng's read state.
struct PngState {
    png_structp png = nullptr;
    png_infop info = nullptr;
    ~PngState() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

// What the header stage learnt: plain values only.
struct PngHeader {
    png_uint_32 width = 0, height = 0;
    std::uint64_t stored_bytes = 0;  // the pixels as stored, before compression
    bool grey = false;
    bool too_large = false;
    bool srgb_chunk = false;
    double file_gamma = 0;  // 0: no gamma chunk
    png_bytep profile = nullptr;
    png_uint_32 profile_size = 0;
};

// Reads up to the first pixel row and sets the transforms that give 8-bit RGBA.
bool read_header_stage(PngState& s, MemorySource& source, PngHeader& header) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_read_fn(s.png, &source, read_from_memory);
    // The size check below is the program's own, so libpng's is moved out of its way.
    png_set_user_limits(s.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_read_info(s.png, s.info);
    header.width = png_get_image_width(s.png, s.info);
    header.height = png_get_image_height(s.png, s.info);
    if (!picture_size_allowed(header.width, header.height)) {
        header.too_large = true;
        return true;
    }
    header.stored_bytes = (std::uint64_t{header.width} * png_get_channels(s.png, s.info) *
                               png_get_bit_depth(s.png, s.info) + 7) / 8 * header.height;
    const int colour = png_get_color_type(s.png, s.info);
    header.grey = (colour & PNG_COLOR_MASK_COLOR) == 0;
    int intent = 0;
    header.srgb_chunk = png_get_sRGB(s.png, s.info, &intent) != 0;
    double gamma = 0;
    if (png_get_gAMA(s.png, s.info, &gamma)) header.file_gamma = gamma;
    png_charp name = nullptr;
    int compression = 0;
    png_get_iCCP(s.png, s.info, &name, &compression, &header.profile, &header.profile_size);

    png_set_expand(s.png);  // palette to RGB, low grey depths to 8 bits, tRNS to alpha
    png_set_scale_16(s.png);
    png_set_gray_to_rgb(s.png);
    png_set_add_alpha(s.png, 0xFF, PNG_FILLER_AFTER);
    png_set_interlace_handling(s.png);
    png_read_update_info(s.png, s.info);
    if (png_get_rowbytes(s.png, s.info) != static_cast<png_size_t>(header.width) * 4)
        png_error(s.png, "unexpected row layout");
    return true;
}

// The bytes of all IDAT chunks. Deflate packs at most 1032 bytes into one, so a
// file with less compressed data than its size needs is cut short: it is
// refused before its pixels are allocated.
std::uint64_t compressed_bytes(const std::uint8_t* data, std::size_t size) {
    std::uint64_t total = 0;
    for (std::size_t at = 8; at + 8 <= size;) {
        const std::uint64_t length = std::uint64_t{data[at]} << 24 | data[at + 1] << 16 | data[at + 2] << 8 | data[at + 3];
        if (std::memcmp(data + at + 4, "IDAT", 4) == 0) total += length;
        if (length > size) break;
        at += 12 + static_cast<std::size_t>(length);
    }
    return total;
}
constexpr std::uint64_t most_deflate_ratio = 1032;

bool read_rows_stage(PngState& s, png_bytepp rows) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_read_image(s.png, rows);
    png_read_end(s.png, nullptr);
    return true;
}

// Brings the samples to sRGB: a profile first, else a gamma chunk that is not
// sRGB's own (1/2.2 and the sRGB chunk mean the samples are sRGB already).
void to_srgb(RgbaPicture& picture, const PngHeader& header, const std::vector<std::uint8_t>& profile) {
    if (!profile.empty() && rgba_profile_to_srgb(profile, picture.rgba.data(), picture.pixels())) return;
    if (header.srgb_chunk || header.file_gamma <= 0 || std::fabs(header.file_gamma - 1 / 2.2) < 0.01) return;
    std::uint8_t table[256];
    for (int v = 0; v < 256; ++v) table[v] = power_curve_to_srgb(static_cast<std::uint8_t>(v), header.file_gamma);
    for (std::size_t p = 0; p < picture.pixels(); ++p)
        for (std::size_t c = 0; c < 3; ++c) picture.rgba[p * 4 + c] = table[picture.rgba[p * 4 + c]];
}

}  // namespace

DecodedPicture decode_png(const std::uint8_t* data, std::size_t size) {
    Failure failure{"unknown error"};
    PngState s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, on_error, on_warning);
    if (!s.png) return decode_failure(std::string(msg::reason_no_memory));
    s.info = png_create_info_struct(s.png);
    if (!s.info) return decode_failure(std::string(msg::reason_no_memory));

    MemorySource source{data, size, 0};
    PngHeader header;
    if (!read_header_stage(s, source, header)) return decode_failure(format_message(msg::reason_damaged_png, failure.text));
    if (header.too_large) return decode_failure(too_large_reason(header.width, header.height));
    if (compressed_bytes(data, size) * most_deflate_ratio < header.stored_bytes)
        return decode_failure(format_message(msg::reason_damaged_png, "too little image data for its size"));
    std::vector<std::uint8_t> profile;
    if (header.profile) profile.assign(header.profile, header.profile + header.profile_size);

    RgbaPicture picture(static_cast<int>(header.width), static_cast<int>(header.height));
    std::vector<png_bytep> rows(header.height);
    for (png_uint_32 y = 0; y < header.height; ++y) rows[y] = picture.at(0, static_cast<int>(y));
    if (!read_rows_stage(s, rows.data())) return decode_failure(format_message(msg::reason_damaged_png, failure.text));
    to_srgb(picture, header, profile);
    return {std::move(picture), {}};
}

}  // namespace tavelin
