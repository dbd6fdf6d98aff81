// Pictures for the tests of the two grey stages, which run them through
// StageRun: greys that differ from line to line, and a flat colour.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "file/binary_file.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/stage_run.h"

namespace tavelin::test {

// The grey (0-255) of output column x (0-319) of source line y.
inline int source_grey(int x, int y) { return (x * 7 + y * 11) & 0xFF; }

// A grey picture of source_grey; a 640-wide one repeats each grey on both
// pixels of a pair. 8-bit pictures use a table whose entry i is the grey i.
inline BmpImage grey_picture(int width, int height, int bits) {
    BmpImage img(width, height, bits);
    if (bits == 8)
        for (std::uint32_t i = 0; i < 256; ++i) img.palette.push_back(i * 0x010101u);
    const int step = width / 320;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const auto g = static_cast<std::uint32_t>(source_grey(x / step, y));
            img.at(x, y) = bits == 8 ? g : g * 0x010101u;
        }
    return img;
}

// A picture of one colour.
inline BmpImage flat_picture(int width, int height, int bits, std::uint32_t rgb) {
    BmpImage img(width, height, bits);
    if (bits == 8) img.palette = {rgb};
    for (auto& p : img.pixels) p = bits == 8 ? 0 : rgb;
    return img;
}

}  // namespace tavelin::test
