#include "convert/optimised/screen_field.h"

#include "convert/optimised/shown_color.h"

namespace tavelin {

namespace {

int source_row(FieldPart part, int y) {
    switch (part) {
    case FieldPart::even_lines: return 2 * y;
    case FieldPart::odd_lines: return 2 * y + 1;
    case FieldPart::bottom_half: return field_lines + y;
    case FieldPart::only:
    case FieldPart::top_half: break;
    }
    return y;
}

LinearRgb average(const LinearRgb& p, const LinearRgb& q) {
    return {0.5f * (p.r + q.r), 0.5f * (p.g + q.g), 0.5f * (p.b + q.b)};
}

}  // namespace

ScreenField make_screen_field(const RgbPicture& picture, FieldPart part, int width) {
    ScreenField field;
    field.width = width;
    const std::size_t count = static_cast<std::size_t>(width) * field_lines;
    field.pixels.resize(count);
    field.exact.resize(count);
    for (int y = 0; y < field_lines; ++y) {
        const int row = source_row(part, y);
        for (int x = 0; x < width; ++x) {
            const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
            if (picture.width == width) {
                field.pixels[at] = linear_of_srgb8(picture.at(x, row));
                field.exact[at] = exact_rgb12(picture.at(x, row));
            } else if (picture.width > width) {  // two source pixels make one
                const std::uint8_t* left = picture.at(2 * x, row);
                const std::uint8_t* right = picture.at(2 * x + 1, row);
                field.pixels[at] = average(linear_of_srgb8(left), linear_of_srgb8(right));
                const int l = exact_rgb12(left);
                field.exact[at] = l == exact_rgb12(right) ? l : -1;
            } else {  // one source pixel makes two
                field.pixels[at] = linear_of_srgb8(picture.at(x / 2, row));
                field.exact[at] = exact_rgb12(picture.at(x / 2, row));
            }
        }
    }
    return field;
}

}  // namespace tavelin
