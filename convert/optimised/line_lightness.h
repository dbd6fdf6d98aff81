// The lightness of each line and of each column, seen on its own: the eye
// follows a line of a picture as well as it merges neighbouring pixels, so
// where one line of a smooth area comes out a little lighter on average than
// the source and the next a little darker, the area shows stripes, although
// the two cancel under a round blur. This term measures, at every pixel, the
// error of the shown luminance smoothed along the line (and, for stripes
// running down, along the column) by a Gaussian of sd 3 pixels, weighted as
// the eye weighs a lightness step at that brightness; the refinement adds it
// to the blurred error it lowers. In 320 mode it does not decide the refits of
// palette entries: the term sees only luminance, and there it bought
// lightness with tints, a grey ramp's entries moving off the greys.
#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "color/color_space.h"

namespace tavelin {

// Luminance (linear Y) of a linear colour.
[[nodiscard]] inline float luminance_of(const LinearRgb& c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

class LineLightness {
public:
    static constexpr int reach = 9;  // taps either side of the Gaussian of sd 3

    // shown_minus_source: the luminance error of every pixel (width x height);
    // brightness: the luminance the error is weighed at (the blurred source's);
    // strength: the term's weight against the blurred error; column_share:
    // the columns' part of it against the lines'.
    LineLightness(std::size_t width, std::size_t height, const std::vector<float>& shown_minus_source,
                  const std::vector<float>& brightness, float strength, float column_share = 1.0f);

    // What changing the luminance of pixel (x, y) by dy adds to the term is
    // 2 dy slope + dy^2 curvature.
    [[nodiscard]] float slope(std::size_t x, std::size_t y) const;
    [[nodiscard]] float curvature(std::size_t x, std::size_t y) const { return curvature_[at(x, y)]; }
    // The same for a change of dy at every one of pixels (indices into the
    // picture) at once: 2 dy first + dy^2 second.
    struct Together {
        float first = 0, second = 0;
    };
    [[nodiscard]] Together together(const std::vector<std::size_t>& pixels);
    // Pixel (x, y) now shows dy more luminance.
    void change(std::size_t x, std::size_t y, float dy);

    // The term over the whole picture (for tests).
    [[nodiscard]] double total() const;

private:
    [[nodiscard]] std::size_t at(std::size_t x, std::size_t y) const { return y * width_ + x; }
    template <typename Visit>
    void each_tap(std::size_t x, std::size_t y, bool along, Visit visit) const;
    std::size_t width_, height_;
    float column_share_;
    std::array<float, 2 * reach + 1> taps_{};
    std::vector<float> weight_;        // strength times the eye's weight of a luminance step, squared
    std::vector<float> along_, down_;  // each line's (column's) smoothed error less its neighbours' mean
    std::vector<float> curvature_;
    std::vector<float> spread_along_, spread_down_;  // scratch for together(), zero between calls
    std::vector<std::size_t> touched_;
};

}  // namespace tavelin
