#include "convert/color640/mode640_lines.h"

#include <algorithm>
#include <bit>

#include "color/ega_snap.h"
#include "core/messages.h"
#include "convert/color640/palette_packing_640.h"
#include "image/shr_screen.h"

namespace tavelin {

namespace {

constexpr std::size_t expanded_row_bytes = 640;
constexpr int max_group_colors = 4;

}  // namespace

void expand_row_to_640(ConversionRun& run) {
    const int width = run.header.width;
    const int depth = run.header.bit_count;
    std::uint8_t* row = run.row_buffer.data();
    std::array<std::uint8_t, expanded_row_bytes> wide{};
    if (depth == 8 && width == 320) {
        for (std::size_t j = 0; j < 320; ++j) wide[2 * j] = wide[2 * j + 1] = row[j];
    } else if (depth == 4 && width == 640) {
        for (std::size_t b = 0; b < 320; ++b) {
            wide[2 * b] = static_cast<std::uint8_t>(row[b] >> 4);
            wide[2 * b + 1] = static_cast<std::uint8_t>(row[b] & 0x0F);
        }
    } else if (depth == 4 && width == 320) {
        for (std::size_t b = 0; b < 160; ++b) {
            wide[4 * b] = wide[4 * b + 1] = static_cast<std::uint8_t>(row[b] >> 4);
            wide[4 * b + 2] = wide[4 * b + 3] = static_cast<std::uint8_t>(row[b] & 0x0F);
        }
    } else {
        return;  // already 640 indices, or nothing this stage reads
    }
    std::copy(wide.begin(), wide.end(), row);
}

namespace {

int table_entries(const BmpHeader& header) { return header.bit_count == 4 ? 16 : 256; }

void snap_if_asked(ConversionRun& run, int entries) {
    if (run.settings.ega_snap == 1)
        snap_palette_to_ega(run.bmp_palette.data(), ega_bmp_palette, static_cast<std::int16_t>(entries));
}

}  // namespace

Outcome read_palette_640(ConversionRun& run, BmpReader& reader) {
    const int entries = table_entries(run.header);
    // The entries a 4-bit table lacks are black and stay so for every later pass.
    run.bmp_palette.fill(0);
    if (!reader.read_color_table(run.header, run.bmp_palette.data(), entries)) return ConversionResult::result_input_error;
    snap_if_asked(run, entries);
    return {};
}

Outcome reread_palette_640(ConversionRun& run, BmpReader& reader) {
    const int entries = table_entries(run.header);
    if (!reader.reread(run.header, run.bmp_palette.data(), entries)) return ConversionResult::result_input_error;
    snap_if_asked(run, entries);
    return {};
}

bool read_row_640(ConversionRun& run, BmpReader& reader, std::size_t row_size) {
    if (!reader.read_row(run.row_buffer.data(), row_size)) return false;
    expand_row_to_640(run);
    return true;
}

bool record_line_colors(const ConversionRun& run, LineGroupColors& record) {
    // The canonical colours of each of the four pixel groups as a set of 256
    // bits: marking a pixel and reading the set back in colour order cost
    // less than clearing and scanning 256 counters a group. The four groups
    // take turns, so each pixel's mark waits only on the one four pixels back.
    std::array<std::array<std::uint64_t, 4>, 4> used{};
    static_assert(expanded_row_bytes % 4 == 0);
    const std::uint8_t* row = run.row_buffer.data();
    for (std::size_t x = 0; x < expanded_row_bytes; x += 4) {
        // Four pixels a step, one of each group.
        for (std::size_t g = 0; g < 4; ++g) {
            const std::uint8_t c = run.canonical_color[row[x + g]];
            used[g][c >> 6] |= std::uint64_t{1} << (c & 63);
        }
    }
    for (std::size_t g = 0; g < 4; ++g) {
        GroupColors& group = record[g];
        std::size_t n = 0;
        for (std::size_t word = 0; word < 4; ++word) {
            for (std::uint64_t bits = used[g][word]; bits != 0; bits &= bits - 1) {
                if (n == max_group_colors) return false;
                group.colors[n++] = static_cast<std::uint8_t>(64 * word + static_cast<std::size_t>(std::countr_zero(bits)));
            }
        }
        group.count = static_cast<std::uint8_t>(n);
    }
    return true;
}

Outcome collect_line_colors(ConversionRun& run, BmpReader& reader, std::size_t row_size,
                            std::initializer_list<FieldLineColors*> fields) {
    for (int y = static_cast<int>(screen_lines) - 1; y >= 0; --y) {
        for (FieldLineColors* field : fields) {
            if (!read_row_640(run, reader, row_size)) return ConversionResult::result_input_error;
            if (!record_line_colors(run, (*field)[static_cast<std::size_t>(y)])) {
                run.out << msg::too_many_line_colors;
                return ConversionResult::result_not_applicable;
            }
        }
    }
    return {};
}

Outcome pack_screen_rows(ConversionRun& run, BmpReader& reader, std::size_t row_size, int rows_per_line,
                         int packed) {
    for (int y = static_cast<int>(screen_lines) - 1; y >= 0; --y) {
        for (int k = 0; k < rows_per_line; ++k) {
            if (!read_row_640(run, reader, row_size)) return ConversionResult::result_input_error;
            if (k == packed) pack_line_pixels(run, y);
        }
    }
    return {};
}

void pack_line_pixels(ConversionRun& run, int line) {
    const PaletteSlots& palette = run.palette_table[run.scb_table[static_cast<std::size_t>(line)] & 0x0F];
    // Colours the palette lacks read as slot 0; the packing never leaves one out.
    std::array<std::array<std::uint8_t, 256>, 4> slot_of{};
    for (std::size_t g = 0; g < 4; ++g)
        for (std::size_t s = 0; s < 4 && palette[g * 4 + s] != free_slot; ++s)
            slot_of[g][static_cast<std::size_t>(palette[g * 4 + s])] = static_cast<std::uint8_t>(s);

    std::uint8_t* row = run.row_buffer.data();
    for (std::size_t b = 0; b < screen_line_bytes; ++b) {
        std::uint8_t byte = 0;
        for (std::size_t g = 0; g < 4; ++g)
            byte = static_cast<std::uint8_t>(byte << 2 | slot_of[g][run.canonical_color[row[4 * b + g]]]);
        row[b] = byte;  // behind every index still to be read
    }
    put_screen_line(row, run.work_screen_1, line);
}

PaletteBlock palette_block_640(const ConversionRun& run, std::size_t p) {
    PaletteBlock block{};
    if (p >= run.palette_count) return block;
    const bool source_colors = run.settings.mode640_source_colors == 1;
    const PaletteSlots& palette = run.palette_table[p];
    for (std::size_t g = 0; g < 4; ++g) {
        for (std::size_t s = 0; s < 4 && palette[g * 4 + s] != free_slot; ++s) {
            const auto c = static_cast<std::size_t>(palette[g * 4 + s]);
            std::uint8_t* word = &block[group_offsets[g] + 2 * s];
            if (source_colors) {
                put_truncated_color(word, &run.bmp_palette[4 * c]);
            } else {
                const std::uint8_t* q = &run.quantized_palette[4 * c];
                put_color_word(word, q[2], q[1], q[0]);
            }
        }
    }
    return block;
}

ScreenFile pixels_and_control_bytes(const ConversionRun& run) {
    ScreenFile screen = ScreenFile::of_pixels(run.work_screen_1);
    screen.control = run.scb_table;
    for (std::size_t y = 0; y < screen_lines; ++y) screen.control[y] |= scb_640_mode;
    return screen;
}

}  // namespace tavelin
