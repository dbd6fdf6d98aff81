// Fitting a picture of any size to a screen of 320 x 200, 320 x 400, 640 x 200
// or 640 x 400 pixels.
//
// Every screen fills a 4:3 display, so its pixels are not square: a pixel of
// 320 x 200 or 640 x 400 is 5 wide to 6 high, of 640 x 200 5:12, of 320 x 400
// 5:3. A picture of one of the four screen sizes is taken as drawn for such a
// screen (it fills the display, so one of 320 x 200 comes out unchanged); any
// other picture as made of square pixels. contain keeps the whole picture and
// pads it with bars of the background colour, cover fills the screen and cuts
// what overhangs equally on both sides, stretch ignores the shape.
//
// Resampling is done in linear light. Reduction uses area averaging: each
// screen pixel is the mean light of the part of the picture it covers, exactly
// the light a display of that pixel would give. It neither rings nor overshoots
// (Lanczos would), so it adds no halo colours for the palette stages to spend
// their few colours on, and a picture already of the screen size comes out
// unchanged. Enlargement interpolates linearly between the nearest pixels.
// The resampler itself is in fit_rows.h, where readers feed it row by row.
#pragma once

#include "core/fit_settings.h"
#include "read/rgb_picture.h"

namespace tavelin {

// Width over height of one pixel of a screen of that size on a 4:3 display.
[[nodiscard]] double screen_pixel_aspect(int screen_width, int screen_height);

// What fitting takes from the picture and where it puts it.
struct FitPlan {
    double source_x = 0, source_y = 0, source_width = 0, source_height = 0;  // in picture pixels
    int x = 0, y = 0, width = 0, height = 0;                                 // in screen pixels
};

[[nodiscard]] FitPlan plan_fit(int picture_width, int picture_height, const FitSettings& settings);

// The picture fitted to a screen of settings.width x settings.height.
[[nodiscard]] RgbPicture fit_picture(const RgbPicture& picture, const FitSettings& settings);

}  // namespace tavelin
