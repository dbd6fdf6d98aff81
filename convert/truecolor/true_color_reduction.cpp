// The temporary 256-colour BMP, written under temp_256_path:
//
//   offset  0   "BM"
//   offset  2   file size            width * height + 1078
//   offset  6   two reserved words   0
//   offset 10   pixel data offset    1078
//   offset 14   info header size     40
//   offset 18   width, height        as the input (height positive: bottom row first)
//   offset 26   planes 1, bits per pixel 8
//   offset 30   compression 0
//   offset 34   image size           width * height
//   offset 38   resolutions, colours used, colours important: 0
//   offset 54   colour table         256 entries of blue, green, red, 0
//   offset 1078 pixels               one index per pixel, rows in the input's order, no padding
#include "convert/truecolor/true_color_reduction.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <vector>

#include "color/ega_snap.h"
#include "convert/common/repeated_row.h"
#include "convert/truecolor/reduced_palette.h"
#include "core/bmp_written_header.h"

namespace tavelin {

namespace {

using R = ConversionResult;

constexpr std::size_t at_color_table = bmp_written_header_bytes;
constexpr std::size_t color_table_bytes = 256 * bmp_color_entry_size;
constexpr std::size_t at_pixels = at_color_table + color_table_bytes;
static_assert(at_pixels == 1078);

// The blue, green, red pixel at bgr as one word, blue in the low byte.
std::uint32_t colour_word(const std::uint8_t* bgr) {
    return std::uint32_t{bgr[0]} | std::uint32_t{bgr[1]} << 8 | std::uint32_t{bgr[2]} << 16;
}

// Whether the pixel at bgr has the colour of the one before it. Reads a
// fourth byte past the pixel, so it may not be the last pixel of the buffer.
bool same_as_previous(const std::uint8_t* bgr) {
    constexpr std::uint32_t pixel_bytes = std::endian::native == std::endian::little ? 0x00FFFFFFu : 0xFFFFFF00u;
    std::uint32_t here = 0, before = 0;
    std::memcpy(&here, bgr, sizeof here);
    std::memcpy(&before, bgr - 3, sizeof before);
    return ((here ^ before) & pixel_bytes) == 0;
}

// Writes the palette index of each of the width blue, green, red pixels of
// row to indices; false on the first colour that does not fit.
bool index_row(const std::uint8_t* row, std::size_t row_capacity, std::size_t width, ReducedPalette& palette,
               std::uint8_t* indices) {
    // Neighbouring pixels mostly share their colour: only a change of colour
    // asks the palette. A run is passed eight or four pixels a compare, other pixels
    // one word a compare (byte by byte for a pixel whose fourth byte would
    // lie past the buffer).
    std::int16_t index = 0;
    const auto ask = [&](const std::uint8_t* bgr) {
        index = find_or_add_color(palette, bgr[2], bgr[1], bgr[0]);
        return index != reduced_palette_full;
    };
    if (width == 0) return true;
    if (!ask(row)) return false;
    indices[0] = static_cast<std::uint8_t>(index);
    const std::size_t word_pixels = std::min(width, (row_capacity - 1) / 3);
    std::size_t x = 1;
    while (x < word_pixels) {
        const std::uint8_t* bgr = row + 3 * x;
        // Eight or four pixels that repeat the one before at once: their
        // bytes then equal as many that start one pixel earlier.
        if (x + 8 <= word_pixels && std::memcmp(bgr, bgr - 3, 24) == 0) {
            std::fill_n(indices + x, 8, static_cast<std::uint8_t>(index));
            x += 8;
            continue;
        }
        if (x + 4 <= word_pixels && std::memcmp(bgr, bgr - 3, 12) == 0) {
            std::fill_n(indices + x, 4, static_cast<std::uint8_t>(index));
            x += 4;
            continue;
        }
        if (!same_as_previous(bgr) && !ask(bgr)) return false;
        indices[x++] = static_cast<std::uint8_t>(index);
    }
    for (; x < width; ++x) {
        const std::uint8_t* bgr = row + 3 * x;
        if (colour_word(bgr) != colour_word(bgr - 3) && !ask(bgr)) return false;
        indices[x] = static_cast<std::uint8_t>(index);
    }
    return true;
}

}  // namespace

StageWork true_color_work(ConversionRun& run, const StagePicture& picture) {
    BmpReader reader;
    if (!reader.open(picture)) return R::result_input_error;
    BmpHeader h;
    if (!reader.read_header(h)) return R::result_input_error;
    if (!h.is_plain_bmp_of_depth(24) || !h.has_screen_size()) return R::result_not_applicable;
    if (!reader.skip_color_table(h, 0)) return R::result_input_error;

    const BmpWrittenHeader header = build_bmp_header(static_cast<std::uint32_t>(h.width),
                                                     static_cast<std::uint32_t>(h.height), 8, color_table_bytes);
    ReducedPalette palette;
    const std::size_t width = static_cast<std::size_t>(h.width);
    IndexedBmpFile temp;
    // Rows are added as they are indexed, into room kept for all of them: a
    // picture with too many colours is usually found out in its first rows,
    // and clearing the whole picture first would cost more than those.
    temp.bytes.reserve(at_pixels + width * static_cast<std::size_t>(h.height));
    temp.bytes.assign(at_pixels, 0);
    std::copy(header.begin(), header.end(), temp.bytes.begin());
    RowBuffer row_buffer{};
    std::uint8_t* row = row_buffer.data();
    RepeatedRow last;
    for (std::int32_t y = 0; y < h.height; ++y) {
        // The temporary file exists before the first row is read.
        if (!reader.read_row(row, h.row_bytes()))
            return StageWork::stopped(R::result_input_error, {FileKind::temp_256});
        temp.bytes.resize(at_pixels + width * static_cast<std::size_t>(y + 1));
        std::uint8_t* indices = temp.bytes.data() + at_pixels + width * static_cast<std::size_t>(y);
        // A row equal to the row before has its indices; its colours are in the table.
        if (last.repeats(row, h.row_bytes())) {
            std::memcpy(indices, indices - width, width);
            continue;
        }
        // A new colour after 256 others: the picture cannot be reduced without loss.
        if (!index_row(row, row_buffer.size(), width, palette, indices))
            return StageWork::stopped(R::result_not_applicable, {FileKind::temp_256});
    }

    // The pixels keep their indices, so a snap may leave several equal entries.
    if (run.settings.ega_snap) snap_palette_to_ega(palette.reduced_palette.data(), ega_reduced_palette, 256);
    std::copy_n(palette.reduced_palette.begin(), color_table_bytes, temp.bytes.begin() + at_color_table);
    StageWork work;
    work.add(FileKind::temp_256, std::move(temp));
    return work;
}

}  // namespace tavelin
