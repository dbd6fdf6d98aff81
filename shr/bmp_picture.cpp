#include "shr/bmp_picture.h"

#include <array>

#include "core/bmp_header.h"
#include "core/messages.h"

namespace tavelin {

namespace {

constexpr std::size_t bmp_headers_bytes = bmp_file_header_size + bmp_info_header_size;
constexpr int largest_side = 4096;

// Where the pixel rows start, by the reader's rule: at the pixel data offset
// when that lies between the end of the colour table and the end of the file,
// else right after the table.
std::size_t pixel_start(const BmpHeader& header, std::size_t table_end, std::size_t file_size) {
    const std::size_t offset = header.pixel_offset;
    return offset >= table_end && offset < file_size ? offset : table_end;
}

std::uint8_t shown_level(std::uint8_t channel) {
    return static_cast<std::uint8_t>((channel >> 4) * 17);
}

}  // namespace

bool looks_like_bmp(ByteView bytes) {
    return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M';
}

PictureDecode decode_bmp_picture(ByteView bytes) {
    if (bytes.size() < bmp_headers_bytes) return PictureDecode::refused(msg::bmp_not_preview);
    const BmpHeader header = parse_bmp_header(bytes.data());
    const bool depth_taken = header.bit_count == 24 || header.bit_count == 8;
    const std::int64_t height = header.height < 0 ? -static_cast<std::int64_t>(header.height) : header.height;
    if (!header.is_plain_bmp() || !depth_taken || header.width <= 0 || header.width > largest_side || height <= 0 ||
        height > largest_side || header.info_size > bytes.size())
        return PictureDecode::refused(msg::bmp_not_preview);

    const std::size_t table_start = bmp_file_header_size + header.info_size;
    std::array<std::uint8_t, 256 * bmp_color_entry_size> table{};
    std::size_t table_end = table_start;
    if (header.bit_count == 8) {
        std::size_t entries = 256;
        if (header.colors_used > 0 && header.colors_used < 256) entries = header.colors_used;
        table_end += entries * bmp_color_entry_size;
        if (table_end > bytes.size()) return PictureDecode::refused(msg::bmp_rows_cut);
        std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(table_start),
                  bytes.begin() + static_cast<std::ptrdiff_t>(table_end), table.begin());
    }
    const std::size_t start = pixel_start(header, table_end, bytes.size());
    const auto width = static_cast<std::size_t>(header.width);
    const std::size_t row_bytes = (width * header.bit_count / 8 + 3) / 4 * 4;
    const auto rows = static_cast<std::size_t>(height);
    if (start > bytes.size() || (bytes.size() - start) / row_bytes < rows) return PictureDecode::refused(msg::bmp_rows_cut);

    RgbPicture picture(header.width, static_cast<int>(height));
    for (std::size_t stored = 0; stored < rows; ++stored) {
        const std::uint8_t* row = bytes.data() + start + stored * row_bytes;
        const int y = static_cast<int>(header.height < 0 ? stored : rows - 1 - stored);
        for (std::size_t x = 0; x < width; ++x) {
            std::uint8_t* out = picture.at(static_cast<int>(x), y);
            if (header.bit_count == 24) {
                const std::uint8_t* bgr = row + 3 * x;
                out[0] = shown_level(bgr[2]);
                out[1] = shown_level(bgr[1]);
                out[2] = shown_level(bgr[0]);
            } else {
                const std::uint8_t* bgr = table.data() + row[x] * bmp_color_entry_size;
                out[0] = bgr[2];
                out[1] = bgr[1];
                out[2] = bgr[0];
            }
        }
    }
    return {std::move(picture), {}};
}

}  // namespace tavelin
