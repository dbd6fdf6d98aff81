#include "image/shr_screen.h"

#include <algorithm>

namespace tavelin {

void put_screen_line(const std::uint8_t* source, Plane& plane, int line) {
    std::copy_n(source, screen_line_bytes, plane.begin() + static_cast<std::ptrdiff_t>(line) * 160);
}

void write_shr_tail(int mode_width, BinaryFile& file, const PaletteBlock& palette) {
    ScbTable tail{};
    std::fill_n(tail.begin(), screen_lines, mode_width == 640 ? scb_640_mode : std::uint8_t{0});
    file.write_all(tail.data(), tail.size());
    for (std::size_t i = 0; i < palette_count_in_file; ++i) file.write_all(palette.data(), palette.size());
}

void build_half_screen(const Plane& a, const Plane& b, Plane& destination, int half) {
    const int first = half == 0 ? 0 : 100;
    for (int i = 0; i < 100; ++i) {
        const auto source_offset = static_cast<std::ptrdiff_t>(first + i) * 160;
        put_screen_line(a.data() + source_offset, destination, 2 * i);
        put_screen_line(b.data() + source_offset, destination, 2 * i + 1);
    }
}

void write_single_palette_screen(BinaryFile& file, const Plane& plane, int mode_width,
                                 const PaletteBlock& palette) {
    file.write_all(plane.data(), screen_pixel_bytes);
    write_shr_tail(mode_width, file, palette);
}

}  // namespace tavelin
