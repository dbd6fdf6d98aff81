// Turns screen files back into colours, so tests can say "this pixel shows this
// colour" instead of restating packed bytes.
#pragma once

#include <cstdint>
#include <string>

#include "tests/support/bmp_builder.h"

namespace tavelin::test {

// A colour as three 4-bit levels, 0x0RGB.
using Rgb12 = std::uint16_t;

// Colour word at a byte offset of a file.
Rgb12 color_word_at(const Bytes& file, std::size_t offset);

// Colour shown at pixel x of screen line y of a 32768-byte screen file; x runs
// to 319 or 639 by the mode the line's control byte selects.
Rgb12 screen_pixel(const Bytes& screen, int x, int y);
// Palette slot (0-15) of that pixel, before the palette is applied.
int screen_slot(const Bytes& screen, int x, int y);

// Colour shown at pixel x (0-319) of line y of a 3200-colour file.
Rgb12 brooks_pixel(const Bytes& file, int x, int y);

// "line y, byte x" of the first difference of two screen files, with a short
// hex dump of both sides; empty when equal.
std::string first_screen_difference(const Bytes& expected, const Bytes& actual);

}  // namespace tavelin::test
