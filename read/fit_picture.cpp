/*
 * Works out which part of a picture goes where on the screen, and fits a whole RGB picture by
 * feeding its rows to FitRows. plan_fit compares the picture's shape with the 4:3 display and then
 * shrinks either the target area (contain) or the source area (cover).
 */
#include "read/fit_picture.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "read/fit_rows.h"

namespace tavelin {

namespace {

constexpr double display_aspect = 4.0 / 3.0;

// Width over height of the picture as it is meant to be seen: a picture of a
// screen size was drawn for that screen (4:3); any other has square pixels.
double display_shape(int width, int height) {
    const bool screen_size = (width == 320 || width == 640) && (height == 200 || height == 400);
    return screen_size ? display_aspect : static_cast<double>(width) / height;
}

}  // namespace

double screen_pixel_aspect(int screen_width, int screen_height) {
    return display_aspect * screen_height / screen_width;
}

FitPlan plan_fit(int picture_width, int picture_height, const FitSettings& s) {
    FitPlan plan{0,       0,       static_cast<double>(picture_width), static_cast<double>(picture_height), 0, 0,
                 s.width, s.height};
    const double shape = display_shape(picture_width, picture_height);
    // Comparing doubles exactly works here: screen sizes return this very constant, and 800 / 600
    // rounds to the same value as 4.0 / 3.0.
    if (s.mode == FitMode::stretch || shape == display_aspect) return plan;
    const bool wider = shape > display_aspect;
    if (s.mode == FitMode::contain) {
        if (wider) {
            // A 640 x 360 picture on a 320 x 200 screen gets 200 * (4/3) / (16/9) = 150 rows, with
            // y = 25. The minimum of 1 keeps an extremely wide picture from vanishing.
            plan.height = std::max(1, static_cast<int>(std::lround(s.height * display_aspect / shape)));
            plan.y = (s.height - plan.height) / 2;
        } else {
            plan.width = std::max(1, static_cast<int>(std::lround(s.width * shape / display_aspect)));
            plan.x = (s.width - plan.width) / 2;
        }
    } else if (wider) {
        // The same 640 x 360 picture keeps 360 * 4/3 = 480 columns, starting at 80.
        plan.source_width = picture_height * display_aspect;
        plan.source_x = (picture_width - plan.source_width) / 2;
    } else {
        plan.source_height = picture_width / display_aspect;
        plan.source_y = (picture_height - plan.source_height) / 2;
    }
    return plan;
}

RgbPicture fit_picture(const RgbPicture& picture, const FitSettings& settings) {
    FitRows rows(settings);
    if (picture.width > 0 && picture.height > 0) {
        rows.begin({picture.width, picture.height, picture.width, picture.height, 1, 1});
        // The fill makes every pixel opaque once for all rows, since the copy below writes only
        // the three colour bytes and leaves the fourth at 255.
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(picture.width) * 4, 255);
        for (int y = 0; y < picture.height; ++y) {
            const std::uint8_t* in = picture.at(0, y);
            for (std::size_t x = 0; x < static_cast<std::size_t>(picture.width); ++x)
                std::copy_n(in + x * 3, 3, rgba.data() + x * 4);
            rows.take(y, 0, 1, rgba.data(), picture.width);
        }
    }
    return rows.finish();
}

}  // namespace tavelin
