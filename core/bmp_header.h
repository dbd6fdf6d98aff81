// The Windows BMP file and info headers as the program reads them.
//
//   offset 0   "BM", file size, reserved, pixel data offset     (14 bytes)
//   offset 14  info header: size, width, height, planes, bit count,
//              compression, image size, resolutions, colours used/important
//   offset 14 + info size   colour table, 4 bytes an entry: blue, green, red, reserved
//   pixel data at the pixel data offset when that lies between the end of the
//   table and the end of the file, else right after the table
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavelin {

inline constexpr std::size_t bmp_file_header_size = 14;
inline constexpr std::size_t bmp_info_header_size = 40;
inline constexpr std::size_t bmp_color_entry_size = 4;

struct BmpHeader {
    std::array<std::uint8_t, 2> signature{};
    std::uint32_t file_size = 0;
    std::uint32_t reserved = 0;
    std::uint32_t pixel_offset = 0;
    std::uint32_t info_size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bit_count = 0;
    std::uint32_t compression = 0;
    std::uint32_t image_size = 0;
    std::int32_t x_resolution = 0;
    std::int32_t y_resolution = 0;
    std::uint32_t colors_used = 0;
    std::uint32_t colors_important = 0;

    // Uncompressed, "BM", one plane and a full info header: the common test of every stage.
    [[nodiscard]] bool is_plain_bmp() const;
    [[nodiscard]] bool is_plain_bmp_of_depth(std::uint16_t bits) const { return is_plain_bmp() && bit_count == bits; }
    [[nodiscard]] bool has_size(std::int32_t w, std::int32_t h) const { return width == w && height == h; }
    // One of 320 x 200, 320 x 400, 640 x 200, 640 x 400.
    [[nodiscard]] bool has_screen_size() const;
    // Bytes in one pixel row (no padding occurs for the widths taken).
    [[nodiscard]] std::size_t row_bytes() const;

    bool operator==(const BmpHeader&) const = default;
};

// Parses 54 header bytes laid out as above.
BmpHeader parse_bmp_header(const std::uint8_t* bytes);

// Colour table of 4-byte entries (blue, green, red, reserved), up to 256 entries.
using ColorTable = std::array<std::uint8_t, 256 * bmp_color_entry_size>;

}  // namespace tavelin
