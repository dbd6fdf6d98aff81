#include "bench/pictures.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace tavelin::bench {

namespace {

void put_u16(std::vector<std::uint8_t>& out, std::uint32_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    put_u16(out, v & 0xFFFF);
    put_u16(out, v >> 16);
}

std::uint8_t clamp_channel(double v) { return static_cast<std::uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v); }

std::uint32_t rgb(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return std::uint32_t{r} << 16 | std::uint32_t{g} << 8 | b;
}

// A small deterministic noise source, so every run draws the same pictures.
class Noise {
public:
    int next(int range) {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 16) % static_cast<std::uint32_t>(range));
    }

private:
    std::uint32_t state_ = 2026;
};

Picture blank(int width, int height, int bits) {
    Picture p;
    p.width = width;
    p.height = height;
    p.bits = bits;
    p.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    return p;
}

template <typename Colour>
void draw(Picture& p, Colour colour) {
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)] =
                colour(x, y);
}

std::vector<std::uint32_t> spread_palette(int entries) {
    std::vector<std::uint32_t> palette;
    for (int i = 0; i < entries; ++i)
        palette.push_back(rgb(static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(255 - i * 11),
                              static_cast<std::uint8_t>(i * 91)));
    return palette;
}

}  // namespace

std::vector<std::uint8_t> encode_bmp(const Picture& p) {
    const std::uint32_t table_entries = p.bits == 24 ? 0 : 1u << p.bits;
    const std::uint32_t row_bytes =
        ((static_cast<std::uint32_t>(p.width) * static_cast<std::uint32_t>(p.bits) + 31) / 32) * 4;
    const std::uint32_t pixel_offset = 54 + 4 * table_entries;
    const std::uint32_t image_bytes = row_bytes * static_cast<std::uint32_t>(p.height);
    std::vector<std::uint8_t> out;
    out.reserve(pixel_offset + image_bytes);
    out.push_back('B');
    out.push_back('M');
    put_u32(out, pixel_offset + image_bytes);
    put_u32(out, 0);
    put_u32(out, pixel_offset);
    put_u32(out, 40);
    put_u32(out, static_cast<std::uint32_t>(p.width));
    put_u32(out, static_cast<std::uint32_t>(p.height));
    put_u16(out, 1);
    put_u16(out, static_cast<std::uint32_t>(p.bits));
    put_u32(out, 0);
    put_u32(out, image_bytes);
    for (int i = 0; i < 4; ++i) put_u32(out, 0);
    for (std::uint32_t i = 0; i < table_entries; ++i) {
        const std::uint32_t c = i < p.palette.size() ? p.palette[i] : 0;
        put_u32(out, c & 0xFFFFFF);  // blue, green, red, 0
    }
    for (int y = p.height - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(row_bytes, 0);
        for (int x = 0; x < p.width; ++x) {
            const std::uint32_t v =
                p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width) + static_cast<std::size_t>(x)];
            const auto ux = static_cast<std::size_t>(x);
            switch (p.bits) {
            case 1:
                if (v & 1) row[ux / 8] = static_cast<std::uint8_t>(row[ux / 8] | (0x80 >> (ux % 8)));
                break;
            case 4: row[ux / 2] = static_cast<std::uint8_t>(row[ux / 2] | ((v & 15) << (ux % 2 == 0 ? 4 : 0))); break;
            case 8: row[ux] = static_cast<std::uint8_t>(v); break;
            default:
                row[3 * ux] = static_cast<std::uint8_t>(v);
                row[3 * ux + 1] = static_cast<std::uint8_t>(v >> 8);
                row[3 * ux + 2] = static_cast<std::uint8_t>(v >> 16);
                break;
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

Picture mono_picture(int width, int height) {
    Picture p = blank(width, height, 1);
    p.palette = {0x000000, 0xFFFFFF};
    draw(p, [&](int x, int y) {
        const int dx = x - width / 2, dy = y - height / 2;
        return static_cast<std::uint32_t>(((dx * dx + dy * dy) / 900 + (x / 16)) % 2);
    });
    return p;
}

Picture sixteen_color_picture(int width, int height) {
    Picture p = blank(width, height, 4);
    p.palette = spread_palette(16);
    draw(p, [](int x, int y) { return static_cast<std::uint32_t>((x / 20 + y / 25 + (x * y) / 4000) % 16); });
    return p;
}

Picture four_color_picture(int width, int height) {
    Picture p = blank(width, height, 4);
    p.palette = spread_palette(16);
    draw(p, [](int x, int y) { return static_cast<std::uint32_t>((x / 24 + y / 16) % 4); });
    return p;
}

Picture few_color_8bit_picture(int width, int height) {
    Picture p = blank(width, height, 8);
    p.palette = spread_palette(256);
    draw(p, [](int x, int y) { return static_cast<std::uint32_t>(((x / 20 + y / 25) % 16) * 16); });
    return p;
}

Picture banded_8bit_picture(int width, int height) {
    Picture p = blank(width, height, 8);
    p.palette = spread_palette(256);
    const int band = (height + 15) / 16;
    draw(p, [&](int x, int y) { return static_cast<std::uint32_t>((y / band) * 16 + (x / 20) % 16); });
    return p;
}

Picture busy_8bit_picture(int width, int height) {
    Picture p = blank(width, height, 8);
    p.palette = spread_palette(256);
    draw(p, [](int x, int y) { return static_cast<std::uint32_t>((x + 3 * y) % 256); });
    return p;
}

Picture few_color_24bit_picture(int width, int height) {
    Picture p = blank(width, height, 24);
    const std::vector<std::uint32_t> colours = spread_palette(12);
    draw(p, [&](int x, int y) { return colours[static_cast<std::size_t>((x / 32 + y / 20) % 12)]; });
    return p;
}

Picture photo_picture(int width, int height) {
    Picture p = blank(width, height, 24);
    Noise noise;
    draw(p, [&](int x, int y) {
        const double u = static_cast<double>(x) / width, v = static_cast<double>(y) / height;
        const double r = 100 + 60 * std::sin(6.0 * u + 2.0 * v) + noise.next(112);
        const double g = 90 + 60 * std::cos(4.0 * v - 3.0 * u) + noise.next(112);
        const double b = 40 + 120 * u * v + noise.next(112);
        return rgb(clamp_channel(r), clamp_channel(g), clamp_channel(b));
    });
    return p;
}

Picture with_rows_turned(Picture picture) {
    const auto width = static_cast<std::size_t>(picture.width);
    for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y) {
        const auto row = picture.pixels.begin() + static_cast<std::ptrdiff_t>(y * width);
        std::rotate(row, row + static_cast<std::ptrdiff_t>(y % width), row + static_cast<std::ptrdiff_t>(width));
    }
    return picture;
}

}  // namespace tavelin::bench
