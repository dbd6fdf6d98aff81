// Turns one source row into one line of a 3200-colour picture: 160 bytes of
// 4-bit indices and a 16-colour line palette.
//
// Two reductions bring a row down to 16 colours:
//  - quantized (mode3200_quantize set): channels go through the threshold ladders;
//    if more than 16 colours remain, the 16 most used stay and every other
//    pixel is matched to one of them by mode3200_match;
//  - shift (mode3200_quantize not set): channels are cut ever more coarsely (top 4, 3, 2
//    then 1 bits) until at most 16 colours remain.
//
// Line palette: 16 colour words, colour k at byte 30 - 2k (colour 15 first).
//   byte 0: green << 4 | blue      byte 1: 0000 rrrr
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/conversion_types.h"
#include "core/screen_layout.h"

namespace tavelin {

inline constexpr int mode3200_line_pixels = 320;
inline constexpr std::size_t mode3200_line_bytes = 160;
inline constexpr std::uint16_t mode3200_chosen_mark = 999;  // uses value of an entry already chosen

// Red, green, blue.
using Mode3200Color = std::array<std::uint8_t, 3>;

// Working lists of the line being built. Everything is rebuilt for every line.
// Aligned to cache lines: the threads of a run each keep one, side by side in
// memory, and none shares a line with another's.
struct alignas(64) Mode3200LineState {
    std::array<Mode3200Color, mode3200_line_pixels> line_colors{};         // first-appearance order
    std::array<Mode3200Color, mode3200_line_pixels> source_line_colors{};  // leftmost pixel's own colour
    std::uint16_t line_color_count = 0;
    std::array<std::uint16_t, mode3200_line_pixels> pixel_colors{};  // entry of each pixel
    std::array<std::uint16_t, mode3200_line_pixels> color_uses{};
    std::array<std::uint8_t, mode3200_line_pixels> pixel_indices{};  // final index 0-15
    std::array<Mode3200Color, 16> chosen_colors{};
    std::array<Mode3200Color, 16> chosen_colors_8bit{};
    std::array<Mode3200Color, 16> chosen_source_colors{};
    std::array<std::uint16_t, 16> chosen_entries{};  // entry of chosen colour k
    // Entry of each 4-bit colour (red << 8 | green << 4 | blue) in the line's
    // list, so that a pixel finds its colour in one step: generation << 16 |
    // entry, valid only while the generation is the line's own. Starting a
    // line moves to the next generation instead of clearing 4096 slots.
    std::array<std::uint32_t, 4096> entry_slots{};
    std::uint16_t slot_generation = 1;
    // The part of the slot number that each value of each channel (red,
    // green, blue) gives once quantized, cut to 4 bits and clamped, kept from
    // line to line while the settings it was made for (the three codes, the
    // black and the white clamp) stay the same.
    std::array<std::array<std::uint16_t, 256>, 3> slot_parts{};
    // The 4-bit values each channel's slot parts can give (bit v for value v).
    std::array<std::uint16_t, 3> slot_values{};
    std::array<std::int16_t, 5> slot_parts_settings{-1, -1, -1, -1, -1};
};

// Row sizes: 960 (320 x 24 bits), 1920 (640 x 24 bits), 320 (320 x 8 bits),
// 640 (640 x 8 bits). Of 640-pixel rows only the left pixel of each pair is used.
[[nodiscard]] bool mode3200_row_is_wide(std::int16_t row_size);

// Red, green, blue of output pixel x (0-319); bmp_palette serves 8-bit rows.
[[nodiscard]] Mode3200Color mode3200_fetch_pixel(const std::uint8_t* row, std::int16_t row_size,
                                                 const std::uint8_t* bmp_palette, int x);

// Clamps the 4-bit colour as set, then finds it in the line's list or appends
// it (keeping source as the entry's source colour); returns its index.
std::uint16_t mode3200_add_line_color(Mode3200LineState& state, const ConversionSettings& settings, Mode3200Color color,
                                      Mode3200Color source);

// Palette index (0-15) among the chosen colours for an entry of the line list.
[[nodiscard]] std::uint8_t mode3200_match_color(const Mode3200LineState& state, const ConversionSettings& settings,
                                                std::uint16_t entry);

// The two reductions: fill line_colors[0..15] (the palette) and pixel_indices.
void mode3200_quantized_reduction(Mode3200LineState& state, const ConversionSettings& settings, const std::uint8_t* row,
                                  std::int16_t row_size, const std::uint8_t* bmp_palette);
void mode3200_shift_reduction(Mode3200LineState& state, const ConversionSettings& settings, const std::uint8_t* row,
                              std::int16_t row_size, const std::uint8_t* bmp_palette);

// Converts one row. Writes 160 bytes to screen_line and 32 to line_palette
// (the preview is made from these; see Mode3200PreviewFile).
void mode3200_convert_line(Mode3200LineState& state, const ConversionSettings& settings, const std::uint8_t* row,
                           std::int16_t row_size, const std::uint8_t* bmp_palette, std::uint8_t* screen_line,
                           std::uint8_t* line_palette);

}  // namespace tavelin
