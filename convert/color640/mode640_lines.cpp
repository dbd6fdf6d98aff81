#include "convert/color640/mode640_lines.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "color/ega_snap.h"
#include "core/messages.h"
#include "convert/color640/palette_packing_640.h"
#include "convert/common/repeated_row.h"
#include "shr/shr_screen.h"

namespace tavelin {

namespace {

constexpr std::size_t expanded_row_bytes = 640;
constexpr int max_group_colors = 4;

}  // namespace

void expand_row_to_640(RowBuffer& row_buffer, const BmpHeader& header) {
    const int width = header.width;
    const int depth = header.bit_count;
    std::uint8_t* row = row_buffer.data();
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

void snap_if_asked(const ConversionRun& run, ColorTable& table, int entries) {
    if (run.settings.ega_snap) snap_palette_to_ega(table.data(), ega_bmp_palette, static_cast<std::int16_t>(entries));
}

}  // namespace

Outcome read_palette_640(const ConversionRun& run, BmpReader& reader, const BmpHeader& header, ColorTable& table) {
    const int entries = table_entries(header);
    // The entries a 4-bit table lacks are black and stay so for every later pass.
    table.fill(0);
    if (!reader.read_color_table(header, table.data(), entries)) return ConversionResult::result_input_error;
    snap_if_asked(run, table, entries);
    return {};
}

Outcome reread_palette_640(const ConversionRun& run, BmpReader& reader, const BmpHeader& header, ColorTable& table) {
    const int entries = table_entries(header);
    BmpHeader again;  // the same file: the header read first
    if (!reader.reread(again, table.data(), entries)) return ConversionResult::result_input_error;
    snap_if_asked(run, table, entries);
    return {};
}

namespace {

// A set of the 256 colour values as bits.
using ValueBits = std::array<std::uint64_t, 4>;

void add_value(ValueBits& set, std::uint8_t v) { set[v >> 6] |= std::uint64_t{1} << (v & 63); }

// The four pixels at x, one of each column group, as one word.
std::uint32_t four_pixels(const std::uint8_t* row, std::size_t x) {
    std::uint32_t word = 0;
    std::memcpy(&word, row + x, sizeof word);
    return word;
}

// The eight pixels at x as one word, and a word of four pixels twice over:
// eight pixels that repeat the four before them twice equal it.
std::uint64_t eight_pixels(const std::uint8_t* row, std::size_t x) {
    std::uint64_t word = 0;
    std::memcpy(&word, row + x, sizeof word);
    return word;
}

std::uint64_t twice(std::uint32_t four) { return std::uint64_t{four} * 0x100000001u; }

}  // namespace

bool record_line_colors(const IndexColors& colors, const RowBuffer& row_buffer, LineGroupColors& record) {
    // The row's own indices of each group are marked first, their canonical
    // colours only once per index: a picture of few colours repeats an index
    // along a run, and four pixels equal to the four before them (one of each
    // group) mark nothing new, so a run costs one compare per eight pixels.
    std::array<ValueBits, 4> indices{};
    static_assert(expanded_row_bytes % 8 == 0);
    const std::uint8_t* row = row_buffer.data();
    std::uint32_t before = ~four_pixels(row, 0);
    std::uint64_t repeated = twice(before);
    const auto mark = [&](std::size_t x) {
        for (std::size_t g = 0; g < 4; ++g) add_value(indices[g], row[x + g]);
    };
    for (std::size_t x = 0; x < expanded_row_bytes; x += 8) {
        const std::uint64_t here = eight_pixels(row, x);
        if (here == repeated) continue;
        const auto first = static_cast<std::uint32_t>(here), second = four_pixels(row, x + 4);
        if (first != before) mark(x);
        if (second != first) mark(x + 4);
        before = second;
        repeated = twice(before);
    }
    for (std::size_t g = 0; g < 4; ++g) {
        ValueBits used{};
        for (std::size_t word = 0; word < 4; ++word)
            for (std::uint64_t bits = indices[g][word]; bits != 0; bits &= bits - 1)
                add_value(used, colors.canonical[64 * word + static_cast<std::size_t>(std::countr_zero(bits))]);
        GroupColors& group = record[g];
        std::size_t n = 0;
        for (std::size_t word = 0; word < 4; ++word) {
            for (std::uint64_t bits = used[word]; bits != 0; bits &= bits - 1) {
                if (n == max_group_colors) return false;
                group.colors[n++] =
                    static_cast<std::uint8_t>(64 * word + static_cast<std::size_t>(std::countr_zero(bits)));
            }
        }
        group.count = static_cast<std::uint8_t>(n);
    }
    return true;
}

Outcome collect_line_colors(const IndexColors& colors, BmpReader& reader, const BmpHeader& header,
                            std::initializer_list<FieldLineColors*> fields) {
    const std::size_t row_size = header.row_bytes();
    // Each field's rows are compared with the field's row before (a 400-row
    // picture alternates its fields, so a row is compared two rows back).
    std::array<RepeatedRow, 2> last{};
    RowBuffer row{};
    for (int y = static_cast<int>(screen_lines) - 1; y >= 0; --y) {
        const auto line = static_cast<std::size_t>(y);
        std::size_t f = 0;
        for (FieldLineColors* field : fields) {
            if (!reader.read_row(row.data(), row_size)) return ConversionResult::result_input_error;
            if (last[f++].repeats(row.data(), row_size)) {
                (*field)[line] = (*field)[line + 1];
                continue;
            }
            expand_row_to_640(row, header);
            if (!record_line_colors(colors, row, (*field)[line])) return Outcome::gave_up(msg::too_many_line_colors);
        }
    }
    return {};
}

const ByteParts& PackTables::parts_of(std::size_t palette_number) {
    ByteParts& parts = parts_[palette_number];
    if (built_[palette_number]) return parts;
    built_[palette_number] = true;
    // Colours the palette lacks read as slot 0; the packing never leaves one out.
    std::array<std::array<std::uint8_t, 256>, 4> slot_of{};
    const PaletteSlots& palette = palette_tables_.palettes.slots[palette_number];
    for (std::size_t g = 0; g < 4; ++g)
        for (std::size_t s = 0; s < 4 && palette[g * 4 + s] != free_slot; ++s)
            slot_of[g][static_cast<std::size_t>(palette[g * 4 + s])] = static_cast<std::uint8_t>(s);
    for (std::size_t g = 0; g < 4; ++g) {
        const int shift = 6 - 2 * static_cast<int>(g);  // group 0 in the high bits
        for (std::size_t i = 0; i < 256; ++i)
            parts[g][i] = static_cast<std::uint8_t>(slot_of[g][palette_tables_.colors.canonical[i]] << shift);
    }
    return parts;
}

Outcome pack_screen_rows(const PaletteTables& tables, BmpReader& reader, const BmpHeader& header, int rows_per_line,
                         int packed, Plane& pixels) {
    const std::size_t row_size = header.row_bytes();
    PackTables parts(tables);
    PackedLines packed_lines;
    RowBuffer row_buffer{};
    for (int y = static_cast<int>(screen_lines) - 1; y >= 0; --y) {
        for (int k = 0; k < rows_per_line; ++k) {
            std::uint8_t* row = row_buffer.data();
            if (!reader.read_row(row, row_size)) return ConversionResult::result_input_error;
            if (k != packed) continue;
            const std::uint8_t palette = tables.palettes.scb[static_cast<std::size_t>(y)] & 0x0F;
            if (!packed_lines.repeats(row, row_size, palette)) {
                expand_row_to_640(row_buffer, header);
                pack_line_pixels(row_buffer, palette, parts);
            }
            packed_lines.put(row, pixels, y);
        }
    }
    return {};
}

void pack_line_pixels(RowBuffer& row_buffer, std::size_t palette_number, PackTables& tables) {
    const ByteParts& parts = tables.parts_of(palette_number);
    // Four indices equal to the four before them make the byte before again,
    // so a run of one colour costs a compare per two bytes.
    std::uint8_t* row = row_buffer.data();
    std::uint32_t before = ~four_pixels(row, 0);
    std::uint64_t repeated = twice(before);
    std::uint8_t byte = 0;
    static_assert(screen_line_bytes % 2 == 0);
    const auto pack = [&](const std::uint8_t* p) {
        return static_cast<std::uint8_t>(parts[0][p[0]] | parts[1][p[1]] | parts[2][p[2]] | parts[3][p[3]]);
    };
    for (std::size_t b = 0; b < screen_line_bytes; b += 2) {
        const std::uint64_t here = eight_pixels(row, 4 * b);
        if (here != repeated) {
            const auto first = static_cast<std::uint32_t>(here), second = four_pixels(row, 4 * b + 4);
            const std::uint8_t* p = row + 4 * b;
            if (first != before) byte = pack(p);
            const std::uint8_t first_byte = byte;
            if (second != first) byte = pack(p + 4);
            before = second;
            repeated = twice(before);
            row[b] = first_byte;  // behind every index still to be read
        } else {
            row[b] = byte;
        }
        row[b + 1] = byte;
    }
}

PaletteBlock palette_block_640(const ConversionRun& run, const PaletteTables& tables, std::size_t p) {
    PaletteBlock block{};
    if (p >= tables.palettes.count) return block;
    const bool source_colors = run.settings.mode640_source_colors;
    const PaletteSlots& palette = tables.palettes.slots[p];
    for (std::size_t g = 0; g < 4; ++g) {
        for (std::size_t s = 0; s < 4 && palette[g * 4 + s] != free_slot; ++s) {
            const auto c = static_cast<std::size_t>(palette[g * 4 + s]);
            std::uint8_t* word = &block[group_offsets[g] + 2 * s];
            if (source_colors) {
                put_truncated_color(word, &tables.colors.source[4 * c]);
            } else {
                const std::uint8_t* q = &tables.colors.quantized[4 * c];
                put_color_word(word, q[2], q[1], q[0]);
            }
        }
    }
    return block;
}

ScreenFile pixels_and_control_bytes(const LinePalettes& palettes, const Plane& pixels) {
    ScreenFile screen = ScreenFile::of_pixels(pixels);
    screen.control = palettes.scb;
    for (std::size_t y = 0; y < screen_lines; ++y) screen.control[y] |= scb_640_mode;
    return screen;
}

}  // namespace tavelin
