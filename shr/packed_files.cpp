#include "shr/packed_files.h"

#include <array>
#include <string_view>

#include "core/byte_order.h"
#include "core/screen_layout.h"
#include "shr/packbytes.h"

namespace tavelin {

namespace {

void put_word(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

// Starts a block: its length, filled in by end_block, and its kind's name.
std::size_t begin_block(std::vector<std::uint8_t>& out, std::string_view kind) {
    const std::size_t start = out.size();
    out.resize(start + 4);
    out.push_back(static_cast<std::uint8_t>(kind.size()));
    out.insert(out.end(), kind.begin(), kind.end());
    return start;
}

void end_block(std::vector<std::uint8_t>& out, std::size_t start) {
    put_le32(out.data() + start, static_cast<std::uint32_t>(out.size() - start));
}

// The MAIN block of 200 lines of 160 bytes: pixels are the lines, control the
// line's control bytes, tables the colour tables.
void put_main_block(std::vector<std::uint8_t>& out, ByteView pixels, ByteView control, ByteView tables) {
    const std::size_t start = begin_block(out, "MAIN");
    const bool wide = (control[0] & scb_640_mode) != 0;
    put_word(out, wide ? scb_640_mode : 0);  // master mode
    put_word(out, wide ? 640 : 320);         // pixels a line: 160 bytes either way
    put_word(out, static_cast<std::uint16_t>(tables.size() / palette_bytes));
    out.insert(out.end(), tables.begin(), tables.end());
    put_word(out, static_cast<std::uint16_t>(screen_lines));
    // The directory: each line's packed length, known once it is packed.
    const std::size_t directory = out.size();
    out.resize(directory + 4 * screen_lines);
    for (std::size_t y = 0; y < screen_lines; ++y) {
        const std::size_t before = out.size();
        pack_bytes(pixels.subspan(y * screen_line_bytes, screen_line_bytes), out);
        put_le16(out.data() + directory + 4 * y, static_cast<std::uint16_t>(out.size() - before));
        put_le16(out.data() + directory + 4 * y + 2, control[y]);
    }
    end_block(out, start);
}

}  // namespace

std::vector<std::uint8_t> packed_screen_file(ByteView screen) {
    std::vector<std::uint8_t> out;
    const std::array<std::size_t, 1> palettes_start{palettes_offset};
    pack_bytes(screen, screen_line_bytes, palettes_start, out);
    return out;
}

std::vector<std::uint8_t> apf_of_screen(ByteView screen) {
    std::vector<std::uint8_t> out;
    put_main_block(out, screen.first(screen_pixel_bytes), screen.subspan(scb_offset, screen_lines),
                   screen.subspan(palettes_offset, palette_bytes * palette_count_in_file));
    return out;
}

std::vector<std::uint8_t> apf_of_3200(ByteView mode3200) {
    // The 3200-colour file keeps each line palette from colour 15 down; the
    // picture file's tables go from colour 0 up.
    std::vector<std::uint8_t> tables(palette_bytes * screen_lines);
    for (std::size_t y = 0; y < screen_lines; ++y)
        for (std::size_t k = 0; k < 16; ++k)
            for (std::size_t b = 0; b < 2; ++b)
                tables[y * palette_bytes + 2 * k + b] =
                    mode3200[mode3200_palettes_offset + y * mode3200_line_palette_bytes + 30 - 2 * k + b];
    const std::array<std::uint8_t, screen_lines> control{};  // 320 mode, table 0
    std::vector<std::uint8_t> out;
    put_main_block(out, mode3200.first(screen_pixel_bytes), control, ByteView(tables).first(palette_bytes));
    const std::size_t start = begin_block(out, "MULTIPAL");
    put_word(out, static_cast<std::uint16_t>(screen_lines));
    out.insert(out.end(), tables.begin(), tables.end());
    end_block(out, start);
    return out;
}

}  // namespace tavelin
