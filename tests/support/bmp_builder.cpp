#include "tests/support/bmp_builder.h"

#include "file/binary_file.h"

namespace tavelin::test {

BmpImage::BmpImage(int w, int h, int depth)
    : width(w), height(h), bits(depth), pixels(static_cast<std::size_t>(w) * h, 0) {}

int BmpImage::stored_table_entries() const {
    const int full = bits <= 8 ? 1 << bits : 0;
    if (colors_used > 0 && colors_used < static_cast<std::uint32_t>(full)) return static_cast<int>(colors_used);
    return full;
}

namespace {

void append_row(Bytes& out, const BmpImage& img, int y) {
    const std::size_t row_bytes = (static_cast<std::size_t>(img.width) * img.bits + 31) / 32 * 4;
    Bytes row(row_bytes, 0);
    for (int x = 0; x < img.width; ++x) {
        const std::uint32_t v = img.at(x, y);
        switch (img.bits) {
        case 1: row[x / 8] |= static_cast<std::uint8_t>((v & 1) << (7 - x % 8)); break;
        case 4: row[x / 2] |= static_cast<std::uint8_t>((v & 15) << (x % 2 == 0 ? 4 : 0)); break;
        case 8: row[x] = static_cast<std::uint8_t>(v); break;
        default: {
            const std::size_t bpp = static_cast<std::size_t>(img.bits) / 8;
            for (std::size_t c = 0; c < bpp && c < 3; ++c) row[x * bpp + c] = static_cast<std::uint8_t>(v >> (8 * c));
        }
        }
    }
    out.insert(out.end(), row.begin(), row.end());
}

}  // namespace

Bytes BmpImage::encode() const {
    const int entries = stored_table_entries();
    const std::uint32_t table_bytes = static_cast<std::uint32_t>(entries) * 4;
    const std::uint32_t pixel_offset = 14 + info_size + table_bytes + gap_before_pixels;
    Bytes out(14 + info_size, 0);
    out[0] = 'B';
    out[1] = 'M';
    put_le32(&out[10], pixel_offset);
    put_le32(&out[14], info_size);
    put_le32(&out[18], static_cast<std::uint32_t>(width));
    put_le32(&out[22], static_cast<std::uint32_t>(top_down ? -height : height));
    put_le16(&out[26], 1);
    put_le16(&out[28], static_cast<std::uint16_t>(bits));
    put_le32(&out[30], compression);
    put_le32(&out[46], colors_used);
    for (int i = 0; i < entries; ++i)
        put_bgr0(out, static_cast<std::size_t>(i) < palette.size() ? palette[static_cast<std::size_t>(i)] : 0);
    out.resize(out.size() + gap_before_pixels, 0xEE);
    for (int r = 0; r < height; ++r) append_row(out, *this, top_down ? r : height - 1 - r);
    put_le32(&out[2], static_cast<std::uint32_t>(out.size()));
    put_le32(&out[34], static_cast<std::uint32_t>(out.size() - pixel_offset));
    return out;
}

}  // namespace tavelin::test
