// Counters of the faults a person sees at 2x-4x that a blurred mean forgives
// (definitions in README, picture quality):
// - row streak: lightness of output minus source, D (linear Y smoothed along
//   each line by a Gaussian of sd 3 pixels, then L*), as the mean of
//   |D[y] - (D[y-1] + D[y+1]) / 2|: lines alternating lighter and darker;
// - column streak: the same down the columns, x and y swapped;
// - flat-area dots: per thousand pixels of flat source areas (the 5 x 5
//   standard deviation of each of L*, a*, b* under 1) whose plain CIEDE2000
//   to the source exceeds 15;
// - shape errors: for a source of at most 64 colours, the share of pixels
//   whose output colour is nearer (CIEDE2000) another source colour than
//   their own; absent for other sources;
// - exact flats: the share of the pixels in areas of one hardware colour
//   (a 5 x 5 window of one colour whose channels are multiples of 17) that
//   do not come out exactly that colour; absent when there is no such area.
#pragma once

#include <optional>

#include "quality/picture_channels.h"

namespace tavelin {

struct FaultFigures {
    double row_streak = 0;
    double column_streak = 0;
    double flat_dots_per_thousand = 0;
    std::optional<double> shape_errors;  // a share, 0-1
    std::optional<double> exact_flats;   // a share, 0-1
};

// source and output of one size.
[[nodiscard]] FaultFigures measure_faults(const Channels& source, const Channels& output);

}  // namespace tavelin
