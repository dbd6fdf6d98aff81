// libpng reports errors by a longjmp to the last setjmp. Here the only frames
// that call setjmp are the two small stage functions below; they hold no object
// with a destructor, and the frames the jump crosses are libpng's and the two
// plain callbacks, so no C++ cleanup is ever skipped. The library's state and
// the row buffer belong to read_png, which frees them on every path.
#include "read/png_reader.h"

#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <span>
#include <vector>

#include <png.h>

#include "color/icc_to_srgb.h"
#include "color/linear_light.h"
#include "core/messages.h"
#include "read/byte_source.h"
#include "read/reader_limits.h"

namespace tavelin {

namespace {

// The first error message of libpng, kept in plain storage.
struct Failure {
    char text[160];
};

void read_from_source(png_structp png, png_bytep out, png_size_t length) {
    auto* cursor = static_cast<ByteCursor*>(png_get_io_ptr(png));
    if (cursor->take(out, length) != length) png_error(png, "the file ends early");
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
    unsigned bits_a_pixel = 0;  // as stored
    bool interlaced = false;
    bool too_large = false;
    bool srgb_chunk = false;
    double file_gamma = 0;        // 0: no gamma chunk
    png_bytep profile = nullptr;  // owned by libpng's info
    png_uint_32 profile_size = 0;
};

// Reads up to the first pixel row and sets the transforms that give 8-bit RGBA.
bool read_header_stage(PngState& s, ByteCursor& cursor, PngHeader& header) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    png_set_read_fn(s.png, &cursor, read_from_source);
    // The size check below is the program's own, so libpng's is moved out of
    // its way; every other chunk (text, profiles, unknown ones) is capped,
    // compressed or not, so a few bytes cannot make libpng allocate gigabytes.
    png_set_user_limits(s.png, PNG_UINT_31_MAX, PNG_UINT_31_MAX);
    png_set_chunk_malloc_max(s.png, png_chunk_bytes);
    // Every chunk's CRC is checked; the deflate stream's own checksum over
    // the same bytes again is not, which saves a pass over all the pixels.
    png_set_option(s.png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
    // The cap does not hold for text chunks (libpng takes a text chunk whole,
    // however long it says it is), so every chunk the reader has no use for
    // is passed over unread; only those that tell the colours are kept.
    static constexpr png_byte colour_chunks[] = "gAMA\0sRGB\0iCCP";
    png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(s.png, PNG_HANDLE_CHUNK_AS_DEFAULT, colour_chunks, 3);
    png_read_info(s.png, s.info);
    header.width = png_get_image_width(s.png, s.info);
    header.height = png_get_image_height(s.png, s.info);
    if (!picture_size_allowed(header.width, header.height)) {
        header.too_large = true;
        return true;
    }
    header.bits_a_pixel = png_get_channels(s.png, s.info) * png_get_bit_depth(s.png, s.info);
    header.interlaced = png_get_interlace_type(s.png, s.info) != PNG_INTERLACE_NONE;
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
    // No interlace handling: each pass comes as rows of its own pixels, which
    // are handed on as they are, so no pass is ever held.
    png_read_update_info(s.png, s.info);
    if (png_get_rowbytes(s.png, s.info) != static_cast<png_size_t>(header.width) * 4)
        png_error(s.png, "unexpected row layout");
    return true;
}

// The bytes of all IDAT chunks. Deflate packs at most 1032 bytes into one, so a
// file with less compressed data than its size needs is cut short: it is
// refused before anything is made for its rows.
std::uint64_t compressed_bytes(ByteSource& bytes) {
    std::uint64_t total = 0;
    std::uint8_t head[8];
    for (std::uint64_t at = 8; bytes.read_at(at, head, 8) == 8;) {
        const std::uint64_t length = std::uint64_t{head[0]} << 24 | head[1] << 16 | head[2] << 8 | head[3];
        if (std::memcmp(head + 4, "IDAT", 4) == 0) total += length;
        at += 12 + length;
    }
    return total;
}
constexpr std::uint64_t most_deflate_ratio = 1032;

// What the rows stage hands each row to, in plain storage.
struct RowTarget {
    PictureRows* rows;
    const ProfileToSrgb* profile;  // null: none to apply
    const std::uint8_t* gamma;     // 256 entries; null: none to apply
    png_bytep row;
};

void hand_on(const RowTarget& t, int y, int first, int step, int count) {
    if (t.profile) {
        t.profile->convert_rgba(t.row, static_cast<std::size_t>(count));
    } else if (t.gamma) {
        for (std::size_t i = 0; i < static_cast<std::size_t>(count) * 4; ++i)
            if (i % 4 != 3) t.row[i] = t.gamma[t.row[i]];
    }
    t.rows->take(y, first, step, t.row, count);
}

// The passes of an interlaced picture: each holds the pixels from its first
// row and column at its steps. In every 8 x 8 square the pixels go to passes
//   1 6 4 6 2 6 4 6 / 7 7 7 7 7 7 7 7 / 5 6 5 6 5 6 5 6 / 7 ... / 3 6 4 6 3 6 4 6 / ...
struct Pass {
    std::uint32_t first_row, row_step, first_column, column_step;
};
constexpr Pass adam7[] = {{0, 8, 0, 8}, {0, 8, 4, 8}, {4, 8, 0, 4}, {0, 4, 2, 4},
                          {2, 4, 0, 2}, {0, 2, 1, 2}, {1, 2, 0, 1}};
constexpr Pass whole_picture{0, 1, 0, 1};

std::uint32_t pass_count(std::uint32_t size, std::uint32_t first, std::uint32_t step) {
    return size > first ? (size - first + step - 1) / step : 0;
}

bool read_rows_stage(PngState& s, const PngHeader& header, const RowTarget& target) {
    if (setjmp(png_jmpbuf(s.png))) return false;
    const std::span<const Pass> passes =
        header.interlaced ? std::span<const Pass>(adam7) : std::span(&whole_picture, 1);
    for (const Pass& pass : passes) {
        const std::uint32_t rows = pass_count(header.height, pass.first_row, pass.row_step);
        const std::uint32_t columns = pass_count(header.width, pass.first_column, pass.column_step);
        if (rows == 0 || columns == 0) continue;  // libpng skips an empty pass too
        for (std::uint32_t r = 0; r < rows; ++r) {
            png_read_row(s.png, target.row, nullptr);
            hand_on(target, static_cast<int>(pass.first_row + r * pass.row_step), static_cast<int>(pass.first_column),
                    static_cast<int>(pass.column_step), static_cast<int>(columns));
        }
    }
    png_read_end(s.png, nullptr);
    return true;
}

}  // namespace

std::string read_png(ByteSource& bytes, PictureRows& rows) {
    Failure failure{"unknown error"};
    PngState s;
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, on_error, on_warning);
    if (!s.png) return std::string(msg::reason_no_memory);
    s.info = png_create_info_struct(s.png);
    if (!s.info) return std::string(msg::reason_no_memory);

    ByteCursor cursor{bytes};
    PngHeader header;
    if (!read_header_stage(s, cursor, header)) return format_message(msg::reason_damaged_png, failure.text);
    if (header.too_large) return too_large_reason(header.width, header.height);
    const std::uint64_t stored_bytes = (std::uint64_t{header.width} * header.bits_a_pixel + 7) / 8 * header.height;
    if (compressed_bytes(bytes) * most_deflate_ratio < stored_bytes)
        return format_message(msg::reason_damaged_png, "too little image data for its size");

    // A profile first, else a gamma chunk that is not sRGB's own (1/2.2 and the
    // sRGB chunk mean the samples are sRGB already).
    ProfileToSrgb profile;
    if (header.profile) profile = ProfileToSrgb::for_rgba(std::span(header.profile, header.profile_size));
    std::uint8_t gamma[256];
    const bool apply_gamma = !profile.usable() && !header.srgb_chunk && header.file_gamma > 0 &&
                             std::fabs(header.file_gamma - 1 / 2.2) >= 0.01;
    if (apply_gamma)
        for (int v = 0; v < 256; ++v) gamma[v] = power_curve_to_srgb(static_cast<std::uint8_t>(v), header.file_gamma);

    const int width = static_cast<int>(header.width), height = static_cast<int>(header.height);
    rows.begin({width, height, width, height, 1, 1});
    std::vector<png_byte> row(static_cast<std::size_t>(header.width) * 4);
    const RowTarget target{&rows, profile.usable() ? &profile : nullptr, apply_gamma ? gamma : nullptr, row.data()};
    if (!read_rows_stage(s, header, target)) return format_message(msg::reason_damaged_png, failure.text);
    return {};
}

}  // namespace tavelin
