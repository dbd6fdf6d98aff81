// Fitting a few colours to many in Oklab: Lloyd's k-means from given starting
// centres, with empty or missing centres seeded at the sample farthest from the
// centres it has (so the extremes a dither needs are covered). Deterministic:
// ties go to the lower index.
#pragma once

#include <cstddef>
#include <vector>

#include "color/color_space.h"

namespace tavelin {

struct WeightedColor {
    Oklab lab;
    float weight = 1;
};

// k centres fitted to samples; start may hold fewer than k (or none).
[[nodiscard]] std::vector<Oklab> fit_centres(const std::vector<WeightedColor>& samples, std::size_t k,
                                             std::vector<Oklab> start, int iterations);

// Index of the centre nearest to c among centres[first, first + count).
[[nodiscard]] std::size_t nearest_centre(const Oklab& c, const Oklab* centres, std::size_t first, std::size_t count);

}  // namespace tavelin
