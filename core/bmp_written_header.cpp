/*
 * Builds an uncompressed BMP's header in memory; the colour table and pixels are the caller's to
 * add.
 */
#include "core/bmp_written_header.h"

#include "core/byte_order.h"

namespace tavelin {

BmpWrittenHeader build_bmp_header(std::uint32_t width, std::uint32_t height, std::uint16_t bit_count,
                                  std::uint32_t table_bytes) {
    BmpWrittenHeader h{};
    // Without padding, width * bit_count must be a multiple of 32. 320 x 200 at 8 bits gives
    // 64000; with a 1024-byte table the file size is 1078 + 64000 = 65078.
    const std::uint32_t image_size = width * bit_count / 8 * height;
    const auto pixel_offset = static_cast<std::uint32_t>(bmp_written_header_bytes) + table_bytes;
    h[0] = 'B';
    h[1] = 'M';
    put_le32(&h[bmp_at_file_size], pixel_offset + image_size);
    put_le32(&h[bmp_at_pixel_offset], pixel_offset);
    put_le32(&h[bmp_at_info_size], 40);
    put_le32(&h[bmp_at_width], width);
    put_le32(&h[bmp_at_height], height);
    put_le16(&h[bmp_at_planes], 1);
    put_le16(&h[bmp_at_bit_count], bit_count);
    put_le32(&h[bmp_at_image_size], image_size);
    return h;
}

}  // namespace tavelin
