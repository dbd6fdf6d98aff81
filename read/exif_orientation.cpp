/*
 * Finds how a photo is to be turned and makes the turned copy. exif_orientation walks the first
 * directory of the block through TiffBytes, which applies the block's byte order, and falls back
 * to 1 at whatever it cannot accept. apply_orientation takes that number and fills a new picture
 * pixel by pixel.
 */
#include "read/exif_orientation.h"

#include <algorithm>
#include <array>

namespace tavelin {

namespace {

constexpr std::uint16_t orientation_tag = 0x0112;
constexpr std::uint16_t short_type = 3;
constexpr std::size_t tiff_start = 6;  // after "Exif" 0 0
constexpr std::size_t entry_bytes = 12;

class TiffBytes {
public:
    TiffBytes(std::span<const std::uint8_t> tiff, bool big_endian) : tiff_(tiff), big_(big_endian) {}
    // u16 and u32 do not check their range, so this must hold before they are called. Subtracting
    // after the first test keeps a huge offset from overflowing.
    [[nodiscard]] bool has(std::size_t at, std::size_t n) const { return at <= tiff_.size() && n <= tiff_.size() - at; }
    [[nodiscard]] std::uint32_t u16(std::size_t at) const {
        return big_ ? (tiff_[at] << 8 | tiff_[at + 1]) : (tiff_[at + 1] << 8 | tiff_[at]);
    }
    [[nodiscard]] std::uint32_t u32(std::size_t at) const {
        return big_ ? (u16(at) << 16 | u16(at + 2)) : (u16(at + 2) << 16 | u16(at));
    }

private:
    std::span<const std::uint8_t> tiff_;
    bool big_;
};

}  // namespace

int exif_orientation(std::span<const std::uint8_t> app1) {
    constexpr std::array<std::uint8_t, tiff_start> exif{'E', 'x', 'i', 'f', 0, 0};
    // The 8 bytes beyond the "Exif" mark are the TIFF header, so the byte order, the number 42 and
    // the directory offset can be read without has().
    if (app1.size() < tiff_start + 8 || !std::equal(exif.begin(), exif.end(), app1.begin())) return 1;
    const std::span<const std::uint8_t> tiff = app1.subspan(tiff_start);
    const bool big = tiff[0] == 'M' && tiff[1] == 'M';
    if (!big && !(tiff[0] == 'I' && tiff[1] == 'I')) return 1;
    const TiffBytes t(tiff, big);
    if (t.u16(2) != 42) return 1;
    const std::size_t directory = t.u32(4);
    if (!t.has(directory, 2)) return 1;
    const std::size_t entries = t.u16(directory);
    for (std::size_t i = 0; i < entries; ++i) {
        const std::size_t at = directory + 2 + i * entry_bytes;
        // The entry count comes from the file and may promise more than the block holds. With the
        // directory at 8, entries start at 10, 22, 34 and so on.
        if (!t.has(at, entry_bytes)) return 1;
        if (t.u16(at) != orientation_tag) continue;
        if (t.u16(at + 2) != short_type || t.u32(at + 4) != 1) return 1;
        const std::uint32_t value = t.u16(at + 8);
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

RgbaPicture apply_orientation(const RgbaPicture& stored, int orientation) {
    if (orientation < 2 || orientation > 8) return stored;
    const int w = stored.width, h = stored.height;
    const bool turned = orientation >= 5;  // width and height change places
    RgbaPicture shown(turned ? h : w, turned ? w : h);
    for (int y = 0; y < shown.height; ++y) {
        for (int x = 0; x < shown.width; ++x) {
            int sx = x, sy = y;
            // Works backwards, from the shown pixel to the stored one, so each shown pixel is
            // written exactly once.
            switch (orientation) {
            case 2: sx = w - 1 - x; break;
            case 3:
                sx = w - 1 - x;
                sy = h - 1 - y;
                break;
            case 4: sy = h - 1 - y; break;
            case 5:
                sx = y;
                sy = x;
                break;
            // A stored 4 x 3 picture becomes 3 x 4: shown (0, 0) comes from stored (0, 2), the
            // bottom left corner, and shown (2, 0) from stored (0, 0).
            case 6:
                sx = y;
                sy = h - 1 - x;
                break;
            case 7:
                sx = w - 1 - y;
                sy = h - 1 - x;
                break;
            case 8:
                sx = w - 1 - y;
                sy = x;
                break;
            default: break;
            }
            std::copy_n(stored.at(sx, sy), 4, shown.at(x, y));
        }
    }
    return shown;
}

}  // namespace tavelin
