// The 54-byte header of the 24-bit preview.
#include "image/dib_preview.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "core/byte_order.h"
#include "image/output_writer.h"

#include "tests/support/temp_dir.h"

namespace tavelin::test {

TEST(DibHeader, FieldsForBothPreviewSizes) {
    struct Case {
        std::uint32_t width, height, file_size;
    };
    // Each size is the 54 header bytes plus three bytes a pixel: 320 * 200 * 3 + 54 = 192054. Rows
    // of 960 and 1920 bytes are already multiples of four, so BMP row padding adds nothing.
    for (const Case c : {Case{320, 200, 192054}, Case{640, 400, 768054}}) {
        SCOPED_TRACE(c.width);
        const DibHeader h = build_dib_header(c.width, c.height);
        EXPECT_EQ(h[0], 'B');
        EXPECT_EQ(h[1], 'M');
        EXPECT_EQ(get_le32(&h[2]), c.file_size);
        EXPECT_EQ(get_le32(&h[6]), 0u);
        // The 14-byte file header and 40-byte info header, with no colour table after them.
        EXPECT_EQ(get_le32(&h[10]), 54u);
        EXPECT_EQ(get_le32(&h[14]), 40u);
        EXPECT_EQ(get_le32(&h[18]), c.width);
        EXPECT_EQ(get_le32(&h[22]), c.height);  // positive: bottom row first
        EXPECT_EQ(get_le16(&h[26]), 1);
        EXPECT_EQ(get_le16(&h[28]), 24);
        EXPECT_EQ(get_le32(&h[30]), 0u);
        EXPECT_EQ(get_le32(&h[34]), c.file_size - 54);
        // Resolution and colour counts, left at zero.
        for (std::size_t at = 38; at < 54; ++at) EXPECT_EQ(h[at], 0) << "byte " << at;
    }
}

TEST(DibHeader, PreviewFileIsTheHeaderThenTheRows) {
    PreviewFile preview{640, 400, {}};
    const std::uint8_t first_pixels[] = {0x10, 0x20, 0xF0, 0x00, 0x50, 0xA0};  // blue, green, red
    preview.levels = {0x0F21, 0x0A50};
    // Growing keeps the two levels set above: 0x0F21 has red F, green 2, blue 1, so its bytes are
    // 10 20 F0.
    preview.levels.resize(640 * 400, 0x0ABC);
    const Bytes written = file_bytes(preview);
    const DibHeader h = build_dib_header(640, 400);
    // A wrong length must stop the test here, since the checks below index into the bytes.
    ASSERT_EQ(written.size(), h.size() + 640u * 400u * 3u);
    EXPECT_TRUE(std::equal(h.begin(), h.end(), written.begin()));
    EXPECT_TRUE(std::equal(std::begin(first_pixels), std::end(first_pixels), written.begin() + 54));
    // Blue, green, red of level A, B, C, each times 16.
    EXPECT_EQ(written[written.size() - 3], 0xC0);
    EXPECT_EQ(written[written.size() - 2], 0xB0);
    EXPECT_EQ(written[written.size() - 1], 0xA0);
}

}  // namespace tavelin::test
