// Screen files turned back into the picture the display shows: the 32768-byte
// screen and the 38400-byte 3200-colour file (layouts in core/screen_layout.h),
// and the pairs of files that make one 400-line picture. Every colour comes
// out as the display shows it, each 4-bit level times 17.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "read/rgb_picture.h"
#include "shr/scan_line.h"

namespace tavelin {

using ByteView = std::span<const std::uint8_t>;

// The screen file: 320 pixels wide, or 640 when any line is in 640 mode (the
// 320-mode lines then show each pixel twice); 200 lines. Empty unless the file
// is exactly 32768 bytes.
[[nodiscard]] std::optional<RgbPicture> decode_screen(ByteView bytes);

// The 3200-colour file: 320 x 200 with a palette for every line. Empty unless
// the file is exactly 38400 bytes.
[[nodiscard]] std::optional<RgbPicture> decode_3200(ByteView bytes);

// Either of the two by the file's size; empty when it is neither.
[[nodiscard]] std::optional<RgbPicture> decode_screen_file(ByteView bytes);

// One 400-line picture from two interlace fields, even lines first (the SHR or
// VOC or SH3 file) and odd lines second (the VOX or VO3 file); a 320-wide field
// beside a 640-wide one shows each pixel twice. Empty when the fields differ in
// height or their widths are neither equal nor one twice the other.
[[nodiscard]] std::optional<RgbPicture> interleave_fields(const RgbPicture& even, const RgbPicture& odd);

// One picture from a top and a bottom half (the 4HT and 4HB files), with the
// same rule for widths.
[[nodiscard]] std::optional<RgbPicture> stack_halves(const RgbPicture& top, const RgbPicture& bottom);

// Single pixels, for tests that say "this pixel shows this colour". They read
// with bounds checks, so a short file throws std::out_of_range.
// Colour word at a byte offset of a file.
[[nodiscard]] Rgb12 color_word_at(ByteView file, std::size_t offset);
// Palette slot (0-15) of pixel x of screen line y; x runs to 319 or 639 by
// the mode of the line's control byte.
[[nodiscard]] int screen_slot(ByteView screen, int x, int y);
// Colour stored for that pixel (the fill mode is not applied).
[[nodiscard]] Rgb12 screen_pixel(ByteView screen, int x, int y);
// Colour shown at pixel x (0-319) of line y of a 3200-colour file.
[[nodiscard]] Rgb12 mode3200_pixel(ByteView file, int x, int y);

}  // namespace tavelin
