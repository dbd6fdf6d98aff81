#include "image/dib_preview.h"

namespace tavelin {

DibHeader build_dib_header(std::uint32_t width, std::uint32_t height) {
    DibHeader h{};
    const std::uint32_t image_size = width * 3 * height;
    h[0] = 'B';
    h[1] = 'M';
    put_le32(&h[dib_offset_file_size], image_size + dib_header_bytes);
    put_le32(&h[dib_offset_pixel_data], dib_header_bytes);
    put_le32(&h[dib_offset_info_size], 40);
    put_le32(&h[dib_offset_width], width);
    put_le32(&h[dib_offset_height], height);
    put_le16(&h[dib_offset_planes], 1);
    put_le16(&h[dib_offset_bit_count], 24);
    put_le32(&h[dib_offset_image_size], image_size);
    return h;
}

void write_dib_header(BinaryFile& file, std::uint32_t width, std::uint32_t height) {
    const DibHeader h = build_dib_header(width, height);
    file.write_all(h.data(), h.size());
}

}  // namespace tavelin
