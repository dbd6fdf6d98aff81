#include "draw/sheet_layout.h"

#include <algorithm>
#include <cstring>

#include "core/messages.h"
#include "draw/bitmap_font.h"

namespace tavelin {

namespace {

constexpr std::uint8_t sheet_background[3] = {0x20, 0x20, 0x20};
constexpr std::uint8_t caption_color[3] = {0xE0, 0xE0, 0xE0};

// Lines of the display the picture fills: 400 for an interlaced picture,
// 200 for a screen (and the unit for pictures of other heights).
int display_lines(int h) { return h > 200 && h <= 400 ? 400 : 200; }

// The margin, caption gap and caption size of a sheet at caption_size.
struct SheetMetrics {
    int margin, gap, caption_height;
    explicit SheetMetrics(int size) : margin(8 * size), gap(3 * size), caption_height(glyph_height * size) {}
};

}  // namespace

bool fits_view(ViewSize size) {
    return size.width > 0 && size.height > 0 && size.width <= largest_view_side && size.height <= largest_view_side;
}

ViewSize view_size(int w, int h, const ViewLayout& layout) {
    long width = static_cast<long>(w) * layout.scale;
    long height = static_cast<long>(h) * layout.scale;
    if (layout.aspect) {
        // The display's shape, w by h / display_lines of 3/4 w, reached by
        // stretching the lines; where that would leave fewer rows than the
        // picture has lines (320 x 400), by widening instead, so no line is lost.
        const long lines = display_lines(h);
        const long stretched = std::max(1L, (static_cast<long>(h) * 3 * width * 2 + 4 * lines) / (4 * lines * 2));
        if (stretched >= height) {
            height = stretched;
        } else {
            width = std::max(1L, (height * 4 * lines * 2 + 3 * h) / (3 * static_cast<long>(h) * 2));
        }
    }
    return {width, height};
}

RgbPicture enlarge_picture(const RgbPicture& picture, const ViewLayout& layout) {
    const ViewSize size = view_size(picture.width, picture.height, layout);
    RgbPicture out(static_cast<int>(size.width), static_cast<int>(size.height));
    for (int y = 0; y < out.height; ++y) {
        const int source_y = static_cast<int>(static_cast<long>(y) * picture.height / out.height);
        for (int x = 0; x < out.width; ++x) {
            const int source_x = static_cast<int>(static_cast<long>(x) * picture.width / out.width);
            std::memcpy(out.at(x, y), picture.at(source_x, source_y), 3);
        }
    }
    return out;
}

RgbPicture compose_sheet(const std::vector<SheetEntry>& entries, int caption_size) {
    const SheetMetrics m(caption_size);
    int width = m.margin, height = 0;
    for (const SheetEntry& e : entries) {
        width += std::max(e.picture.width, text_width(e.caption, caption_size)) + m.margin;
        height = std::max(height, e.picture.height);
    }
    height += 2 * m.margin + m.caption_height + m.gap;
    RgbPicture sheet(width, height);
    for (std::size_t i = 0; i < sheet.rgb.size(); i += 3) std::memcpy(&sheet.rgb[i], sheet_background, 3);
    int left = m.margin;
    for (const SheetEntry& e : entries) {
        draw_text(sheet, left, m.margin, e.caption, caption_size, caption_color);
        const int top = m.margin + m.caption_height + m.gap;
        for (int y = 0; y < e.picture.height; ++y)
            std::memcpy(sheet.at(left, top + y), e.picture.at(0, y), static_cast<std::size_t>(e.picture.width) * 3);
        left += std::max(e.picture.width, text_width(e.caption, caption_size)) + m.margin;
    }
    return sheet;
}

}  // namespace tavelin
