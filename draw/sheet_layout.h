// How the viewer and the converter's previews lay pictures out: enlarged by a
// whole factor (nearest neighbour), optionally stretched to the 4:3 shape of the
// display, and several pictures side by side on a sheet with their names above.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "read/rgb_picture.h"

namespace tavelin {

inline constexpr int largest_scale = 16;
// No side of a written picture is longer; larger requests are refused.
inline constexpr int largest_view_side = 16384;

struct ViewLayout {
    int scale = 1;        // 1 to largest_scale
    bool aspect = false;  // the display's 4:3 shape, every line kept
    bool sheet = false;   // all pictures on one sheet with captions
};

// Width and height of a picture of w x h after the layout. With aspect, a
// picture w pixels wide becomes 3w/4 high for a screen's 200 lines (or the 400
// lines of an interlaced one): 320 x 200 gives 320 x 240, 640 x 200 and
// 640 x 400 give 640 x 480. One whose lines would not all fit (320 x 400) is
// widened to the shape instead: 533 x 400.
struct ViewSize {
    long width;
    long height;
};
[[nodiscard]] ViewSize view_size(int w, int h, const ViewLayout& layout);
// True when neither side is empty or longer than largest_view_side.
[[nodiscard]] bool fits_view(ViewSize size);

// The picture enlarged as the layout says (nearest neighbour).
[[nodiscard]] RgbPicture enlarge_picture(const RgbPicture& picture, const ViewLayout& layout);

struct SheetEntry {
    std::string caption;
    RgbPicture picture;
};
// The pictures left to right on a dark sheet, each with its caption above it,
// in letters caption_size pixels to a font pixel.
[[nodiscard]] RgbPicture compose_sheet(const std::vector<SheetEntry>& entries, int caption_size);

}  // namespace tavelin
