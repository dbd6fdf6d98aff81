#include "core/bmp_header.h"

#include "core/byte_order.h"

namespace tavelin {

bool BmpHeader::is_plain_bmp() const {
    return compression == 0 && signature[0] == 'B' && signature[1] == 'M' && planes == 1 &&
           info_size >= bmp_info_header_size;
}

bool BmpHeader::has_screen_size() const { return (width == 320 || width == 640) && (height == 200 || height == 400); }

std::size_t BmpHeader::row_bytes() const { return static_cast<std::size_t>(width) * bit_count / 8; }

BmpHeader parse_bmp_header(const std::uint8_t* b) {
    BmpHeader h;
    h.signature = {b[0], b[1]};
    h.file_size = get_le32(b + 2);
    h.reserved = get_le32(b + 6);
    h.pixel_offset = get_le32(b + 10);
    h.info_size = get_le32(b + 14);
    h.width = static_cast<std::int32_t>(get_le32(b + 18));
    h.height = static_cast<std::int32_t>(get_le32(b + 22));
    h.planes = get_le16(b + 26);
    h.bit_count = get_le16(b + 28);
    h.compression = get_le32(b + 30);
    h.image_size = get_le32(b + 34);
    h.x_resolution = static_cast<std::int32_t>(get_le32(b + 38));
    h.y_resolution = static_cast<std::int32_t>(get_le32(b + 42));
    h.colors_used = get_le32(b + 46);
    h.colors_important = get_le32(b + 50);
    return h;
}

}  // namespace tavelin
