// The pieces of a 640-mode multipalette screen that the interlaced and the
// half-screen outputs share: rows expanded to 640 colour indices, the colours
// of each line by column group, pixel packing through the line's palette, and
// the palette blocks and control bytes of the file.
//
// Column group of a pixel = its column modulo 4, i.e. its place in the byte:
//
//   byte bits   7-6      5-4      3-2      1-0
//   group        0        1        2        3
//   colours    8-11    12-15     0-3      4-7      (group_offsets = byte offset in a palette block)
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>

#include "convert/color640/palette_packing_640.h"
#include "convert/common/stage_work.h"
#include "convert/common/palette_tables.h"
#include "core/conversion_run.h"
#include "core/outcome.h"
#include "read/bmp_reader.h"

namespace tavelin {

inline constexpr std::array<std::size_t, 4> group_offsets{16, 24, 0, 8};

// Rewrites the BMP row in row_buffer as 640 one-byte colour indices, by the depth
// and width of the picture's header: 320-wide rows are doubled, 4-bit rows
// unpacked high nibble first. Other depths and widths are left as they are.
void expand_row_to_640(RowBuffer& row_buffer, const BmpHeader& header);

// Reads the input's colour table into table (16 entries of a 4-bit picture,
// the rest zero; 256 otherwise) and snaps it when ega_snap is set. Stops with
// an input error on a short read.
[[nodiscard]] Outcome read_palette_640(const ConversionRun& run, BmpReader& reader, const BmpHeader& header,
                                       ColorTable& table);
// Goes back to the first pixel row for another pass, reading headers and table again.
[[nodiscard]] Outcome reread_palette_640(const ConversionRun& run, BmpReader& reader, const BmpHeader& header,
                                         ColorTable& table);

// Records the distinct canonical colours of each column group of the expanded
// row in row_buffer into record. false when a group holds a fifth colour.
[[nodiscard]] bool record_line_colors(const IndexColors& colors, const RowBuffer& row_buffer, LineGroupColors& record);

// Reads 200 lines of rows, bottom line first, one row per field listed (in
// file order), recording each row's colours as that line of its field.
// Stops on a short read, or on a fifth colour in a column group, where it
// gives up with too_many_line_colors as its reason.
[[nodiscard]] Outcome collect_line_colors(const IndexColors& colors, BmpReader& reader, const BmpHeader& header,
                                          std::initializer_list<FieldLineColors*> fields);

// For each palette and column group, the bits every colour index adds to a
// screen byte: its slot, shifted to the group's place. Built for a palette
// when a line first packs through it, as the palettes do not change while the
// rows are packed; one set serves one pass over the rows, and the tables it
// reads must outlive it.
using ByteParts = std::array<std::array<std::uint8_t, 256>, 4>;

class PackTables {
public:
    explicit PackTables(const PaletteTables& tables) : palette_tables_(tables) {}
    [[nodiscard]] const ByteParts& parts_of(std::size_t palette_number);

private:
    const PaletteTables& palette_tables_;
    std::array<ByteParts, 16> parts_;  // filled when built_
    std::array<bool, 16> built_{};
};

// Packs the expanded row in row_buffer in place, through palette
// palette_number, into the 160 bytes of a screen line at its start.
void pack_line_pixels(RowBuffer& row_buffer, std::size_t palette_number, PackTables& tables);

// Reads 200 lines of rows, bottom line first, rows_per_line rows a line, and
// packs the one at place `packed` (0 first) of each line into pixels, through
// the palette its control byte names.
// A row equal to the one packed before, through the same palette, takes its line.
// false on a short read.
[[nodiscard]] Outcome pack_screen_rows(const PaletteTables& tables, BmpReader& reader, const BmpHeader& header,
                                       int rows_per_line, int packed, Plane& pixels);

// Palette p as the file stores it: zero unless p is below tables.palettes.count.
[[nodiscard]] PaletteBlock palette_block_640(const ConversionRun& run, const PaletteTables& tables, std::size_t p);

// The screen of these pixels and the control bytes with the 640-mode bit set
// on lines 0-199; palettes are left to the caller.
[[nodiscard]] ScreenFile pixels_and_control_bytes(const LinePalettes& palettes, const Plane& pixels);

}  // namespace tavelin
