// Pictures made for the tests of the 320-mode stages for 256-colour pictures,
// which run them through StageRun, and checks of what their screens show.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "core/file_names.h"
#include "file/binary_file.h"
#include "shr/screen_decoder.h"
#include "tests/support/stage_run.h"

namespace tavelin::test {

using R = ConversionResult;

// Plain names of the files a run may leave in its folder.
inline const FileNames plain_names = build_file_names("pic");

// Colour index i as 0xRRGGBB: red and green spell out i, so every index has a
// 4-bit colour of its own.
inline std::uint32_t index_color(int i) {
    return static_cast<std::uint32_t>(((i >> 4) * 0x11) << 16 | ((i & 15) * 0x11) << 8 | 0x80);
}
inline Rgb12 index_rgb12(int i) { return static_cast<Rgb12>((i >> 4) << 8 | (i & 15) << 4 | 8); }

// An 8-bit picture whose colour table holds index_color for every index.
inline BmpImage indexed_picture(int width, int height) {
    BmpImage img(width, height, 8);
    for (int i = 0; i < 256; ++i) img.palette.push_back(index_color(i));
    return img;
}

// Fills picture line y with the given indices, repeated along the line.
inline void fill_line(BmpImage& img, int y, const std::vector<int>& indices) {
    for (int x = 0; x < img.width; ++x)
        img.at(x, y) = static_cast<std::uint32_t>(indices[static_cast<std::size_t>(x) % indices.size()]);
}

// n consecutive indices from first.
inline std::vector<int> index_run(int first, int n) {
    std::vector<int> v;
    for (int i = 0; i < n; ++i) v.push_back(first + i);
    return v;
}

// 320 indices drawn in runs of 1 to 23 pixels, so that runs begin and end at
// every place of a step of eight, cycling through first .. first + colours - 1;
// seed shifts the run lengths.
inline std::vector<int> index_runs(int first, int colours, int seed) {
    std::vector<int> v;
    for (int r = 0; v.size() < 320; ++r)
        for (int i = 0, length = 1 + (7 * r + seed) % 23; i < length && v.size() < 320; ++i)
            v.push_back(first + r % colours);
    return v;
}

// Picture line -> its field's line pattern, the same for three lines of a
// field in a row, so that whole rows repeat the row of the field before; the
// fields of a 400-line picture take turns, so neighbouring rows differ.
inline int repeating_pattern(int line, int height) {
    const int fields = height / 200;
    return 4 * (line % fields) + (line / fields / 3) % 4;
}

// A picture whose shown columns (every column, or the even ones of a 640-wide
// picture) of line y repeat line_indices(y); odd columns of a 640-wide picture
// hold indices 200-229, which must not count.
inline BmpImage lined_picture(int width, int height, const std::function<std::vector<int>(int)>& line_indices) {
    BmpImage img = indexed_picture(width, height);
    const int step = width / 320;
    for (int y = 0; y < height; ++y) {
        const std::vector<int> indices = line_indices(y);
        for (int k = 0; k < 320; ++k) {
            img.at(k * step, y) = static_cast<std::uint32_t>(indices[static_cast<std::size_t>(k) % indices.size()]);
            if (step == 2) img.at(2 * k + 1, y) = static_cast<std::uint32_t>(200 + k % 30);
        }
    }
    return img;
}

// Checks that screen line y shows picture line `picture_line` in the colours
// `shown` gives each index; a 640-wide picture shows its even columns.
inline void expect_line_shows(const Bytes& screen, int y, const BmpImage& img, int picture_line,
                              const std::function<Rgb12(int)>& shown = index_rgb12) {
    const int step = img.width / 320;
    for (int x = 0; x < 320; ++x) {
        const int index = static_cast<int>(img.at(x * step, picture_line));
        ASSERT_EQ(screen_pixel(screen, x, y), shown(index))
            << "screen line " << y << ", x " << x << " (picture line " << picture_line << ")";
    }
}

// Every line of a 200-line screen: line y shows picture line first + step * y.
inline void expect_screen_shows(const Bytes& screen, const BmpImage& img, int first, int step) {
    ASSERT_EQ(screen.size(), screen_file_bytes);
    for (int y = 0; y < 200; ++y) {
        expect_line_shows(screen, y, img, first + step * y);
        if (testing::Test::HasFatalFailure()) return;
    }
}

inline std::uint8_t control_byte(const Bytes& screen, int y) {
    return screen.at(scb_offset + static_cast<std::size_t>(y));
}

inline Rgb12 palette_color(const Bytes& screen, int palette, int slot) {
    return color_word_at(screen,
                         palettes_offset + static_cast<std::size_t>(palette) * 32 + static_cast<std::size_t>(slot) * 2);
}

// Palette p of a screen holds indices first_index + 16p to first_index + 16p + 15
// for p below count; the other palettes are all zero.
inline void expect_palettes(const Bytes& screen, int count, int first_index) {
    for (int p = 0; p < 16; ++p)
        for (int s = 0; s < 16; ++s)
            ASSERT_EQ(palette_color(screen, p, s), p < count ? index_rgb12(first_index + 16 * p + s) : 0)
                << "palette " << p << ", slot " << s;
}

}  // namespace tavelin::test
