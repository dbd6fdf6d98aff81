#include "read/bmp24_encoder.h"

#include "core/byte_order.h"

namespace tavelin {

namespace {

constexpr std::size_t at_file_size = 2;
constexpr std::size_t at_pixel_offset = 10;
constexpr std::size_t at_info_size = 14;
constexpr std::size_t at_width = 18;
constexpr std::size_t at_height = 22;
constexpr std::size_t at_planes = 26;
constexpr std::size_t at_bit_count = 28;
constexpr std::size_t at_compression = 30;
constexpr std::size_t at_image_size = 34;
constexpr std::size_t info_bytes = 40;
static_assert(at_image_size + 4 + 4 * 4 == bmp24_header_bytes);
static_assert(at_info_size + info_bytes == bmp24_header_bytes);

}  // namespace

std::vector<std::uint8_t> encode_bmp24(const RgbPicture& picture) {
    const std::size_t width = static_cast<std::size_t>(picture.width);
    const std::size_t stride = (width * 3 + 3) / 4 * 4;
    const std::size_t image_size = stride * static_cast<std::size_t>(picture.height);
    std::vector<std::uint8_t> bmp(bmp24_header_bytes + image_size, 0);
    std::uint8_t* h = bmp.data();
    h[0] = 'B';
    h[1] = 'M';
    put_le32(h + at_file_size, static_cast<std::uint32_t>(bmp.size()));
    put_le32(h + at_pixel_offset, static_cast<std::uint32_t>(bmp24_header_bytes));
    put_le32(h + at_info_size, static_cast<std::uint32_t>(info_bytes));
    put_le32(h + at_width, static_cast<std::uint32_t>(picture.width));
    put_le32(h + at_height, static_cast<std::uint32_t>(picture.height));
    put_le16(h + at_planes, 1);
    put_le16(h + at_bit_count, 24);
    put_le32(h + at_compression, 0);
    put_le32(h + at_image_size, static_cast<std::uint32_t>(image_size));
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* row = h + bmp24_header_bytes + static_cast<std::size_t>(picture.height - 1 - y) * stride;
        for (int x = 0; x < picture.width; ++x) {
            const std::uint8_t* px = picture.at(x, y);
            row[x * 3] = px[2];
            row[x * 3 + 1] = px[1];
            row[x * 3 + 2] = px[0];
        }
    }
    return bmp;
}

}  // namespace tavelin
