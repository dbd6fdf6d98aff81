#include "image/bmp_picture.h"

#include <vector>

#include "image/bmp_reader.h"

namespace tavelin {

BmpPictureRead read_bmp_picture(const std::string& path) {
    BmpPictureRead result;
    BmpReader reader;
    BmpHeader header;
    if (!reader.open(path) || !reader.read_header(header)) {
        result.error = BmpPictureError::cannot_read;
        return result;
    }
    if (!header.is_plain_bmp_of_depth(24)) {
        result.error = BmpPictureError::not_24_bit;
        return result;
    }
    if (!header.has_screen_size()) {
        result.error = BmpPictureError::not_screen_size;
        return result;
    }
    if (!reader.skip_color_table(header, 0)) {
        result.error = BmpPictureError::cannot_read;
        return result;
    }
    RgbPicture picture(header.width, header.height);
    std::vector<std::uint8_t> row(header.row_bytes());
    for (int y = header.height - 1; y >= 0; --y) {  // rows are stored bottom first
        if (!reader.read_row(row.data(), row.size())) {
            result.error = BmpPictureError::cannot_read;
            return result;
        }
        for (int x = 0; x < header.width; ++x) {
            std::uint8_t* p = picture.at(x, y);
            const std::uint8_t* bgr = row.data() + 3 * x;
            p[0] = bgr[2];
            p[1] = bgr[1];
            p[2] = bgr[0];
        }
    }
    result.picture = std::move(picture);
    return result;
}

}  // namespace tavelin
