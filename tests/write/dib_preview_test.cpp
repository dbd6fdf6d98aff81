// The 54-byte header of the 24-bit preview.
#include "write/dib_preview.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/byte_order.h"
#include "write/file_bytes.h"
#include "write/output_writer.h"

#include "tests/support/temp_dir.h"

namespace tavelin::test {

TEST(DibHeader, FieldsForBothPreviewSizes) {
    struct Case {
        std::uint32_t width, height, file_size;
    };
    for (const Case c : {Case{320, 200, 192054}, Case{640, 400, 768054}}) {
        SCOPED_TRACE(c.width);
        const DibHeader h = build_dib_header(c.width, c.height);
        EXPECT_EQ(h[0], 'B');
        EXPECT_EQ(h[1], 'M');
        EXPECT_EQ(get_le32(&h[2]), c.file_size);
        EXPECT_EQ(get_le32(&h[6]), 0u);
        EXPECT_EQ(get_le32(&h[10]), 54u);
        EXPECT_EQ(get_le32(&h[14]), 40u);
        EXPECT_EQ(get_le32(&h[18]), c.width);
        EXPECT_EQ(get_le32(&h[22]), c.height);  // positive: bottom row first
        EXPECT_EQ(get_le16(&h[26]), 1);
        EXPECT_EQ(get_le16(&h[28]), 24);
        EXPECT_EQ(get_le32(&h[30]), 0u);
        EXPECT_EQ(get_le32(&h[34]), c.file_size - 54);
        for (std::size_t at = 38; at < 54; ++at) EXPECT_EQ(h[at], 0) << "byte " << at;
    }
}

// A preview of packed lines: every row 640 pixels from 160 bytes, each pixel
// the colour of its 2-bit value, rows as they are held (bottom first).
TEST(DibHeader, PreviewFileIsTheHeaderThenItsPackedLines) {
    PreviewFile preview{400, {0x0F21, 0x0A50, 0x0ABC, 0x0000}, std::vector<std::uint8_t>(160 * 400, 0xAA)};
    preview.lines[0] = 0b00'01'10'11;  // values 0, 1, 2, 3
    const Bytes written = file_bytes(preview);
    const DibHeader h = build_dib_header(640, 400);
    ASSERT_EQ(written.size(), h.size() + 640u * 400u * 3u);
    EXPECT_TRUE(std::equal(h.begin(), h.end(), written.begin()));
    // Blue, green, red of each level times 16.
    const std::uint8_t first_pixels[] = {0x10, 0x20, 0xF0, 0x00, 0x50, 0xA0, 0xC0, 0xB0,
                                         0xA0, 0,    0,    0,    0xC0, 0xB0, 0xA0};
    EXPECT_TRUE(std::equal(std::begin(first_pixels), std::end(first_pixels), written.begin() + 54));
    // The last pixel: value 2 of 0xAA.
    EXPECT_EQ(written[written.size() - 3], 0xC0);
    EXPECT_EQ(written[written.size() - 2], 0xB0);
    EXPECT_EQ(written[written.size() - 1], 0xA0);
}

// The preview of a 3200-colour picture is made from its line files: every
// pixel shows its line's palette colour of its index, rows bottom first with
// the fields taking turns, and a wide preview shows each pixel twice.
TEST(DibHeader, Mode3200PreviewShowsEveryLinesColourOfEveryIndex) {
    for (const bool wide : {false, true}) {
        SCOPED_TRACE(wide ? "640 x 400" : "320 x 200");
        Mode3200PreviewFile preview{wide ? 640u : 320u, wide ? 400u : 200u, {}};
        const std::size_t fields = wide ? 2 : 1;
        auto colour = [](std::size_t f, std::size_t n, std::size_t k) {
            return static_cast<std::uint16_t>((f * 0x731 + n * 0x15 + k * 0x10B) & 0x0FFF);
        };
        for (std::size_t f = 0; f < fields; ++f) {
            Mode3200File b;
            for (std::size_t n = 0; n < 200; ++n) {
                for (std::size_t k = 0; k < 16; ++k) {
                    const std::uint16_t c = colour(f, n, k);
                    b.line_palettes[32 * n + 30 - 2 * k] = static_cast<std::uint8_t>(c & 0xFF);
                    b.line_palettes[32 * n + 31 - 2 * k] = static_cast<std::uint8_t>(c >> 8);
                }
                for (std::size_t p = 0; p < 160; ++p)
                    b.pixels[160 * n + p] = static_cast<std::uint8_t>((p + n + f) % 16 << 4 | (3 * p + n) % 16);
            }
            preview.fields.push_back(b);
        }
        const Bytes written = file_bytes(preview);
        ASSERT_EQ(written.size(), 54u + std::size_t{preview.width} * preview.height * 3);
        for (std::size_t r = 0; r < preview.height; ++r) {
            const std::size_t n = 199 - r / fields, f = r % fields;
            for (std::size_t x = 0; x < 320; ++x) {
                const std::uint8_t byte = preview.fields[f].pixels[160 * n + x / 2];
                const std::uint16_t c = colour(f, n, x % 2 == 0 ? byte >> 4 : byte & 0x0F);
                for (std::size_t copy = 0; copy < (wide ? 2u : 1u); ++copy) {
                    const std::size_t at = 54 + 3 * (r * preview.width + (wide ? 2 * x + copy : x));
                    ASSERT_EQ(written[at], (c & 0x0F) * 16) << "row " << r << ", x " << x;
                    ASSERT_EQ(written[at + 1], (c >> 4 & 0x0F) * 16) << "row " << r << ", x " << x;
                    ASSERT_EQ(written[at + 2], (c >> 8) * 16) << "row " << r << ", x " << x;
                }
            }
        }
    }
}

}  // namespace tavelin::test
