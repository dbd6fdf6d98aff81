#include "convert/optimised/color_fitting.h"

#include <algorithm>
#include <limits>

namespace tavelin {

namespace {

Oklab weighted_mean(const std::vector<WeightedColor>& samples) {
    double l = 0, a = 0, b = 0, w = 0;
    for (const auto& s : samples) {
        l += s.lab.l * s.weight;
        a += s.lab.a * s.weight;
        b += s.lab.b * s.weight;
        w += s.weight;
    }
    if (w <= 0) return {};
    return {static_cast<float>(l / w), static_cast<float>(a / w), static_cast<float>(b / w)};
}

constexpr std::size_t no_sample = std::numeric_limits<std::size_t>::max();

// Adds centres up to k, each at the sample farthest (weighted) from the
// centres so far; a centre repeats when every sample already sits on one.
void seed_farthest(const std::vector<WeightedColor>& samples, std::vector<Oklab>& centres, std::size_t k) {
    std::vector<float> nearest(samples.size(), std::numeric_limits<float>::max());
    std::size_t seen = 0;
    while (centres.size() < k) {
        for (; seen < centres.size(); ++seen)
            for (std::size_t i = 0; i < samples.size(); ++i)
                nearest[i] = std::min(nearest[i], oklab_distance2(samples[i].lab, centres[seen]));
        std::size_t best = no_sample;
        float best_distance = 0;
        for (std::size_t i = 0; i < samples.size(); ++i)
            if (nearest[i] * samples[i].weight > best_distance) {
                best_distance = nearest[i] * samples[i].weight;
                best = i;
            }
        centres.push_back(best == no_sample ? centres.back() : samples[best].lab);
    }
}

// The sample farthest from its nearest centre (weighted), or no_sample when every sample sits on a centre.
std::size_t farthest_sample(const std::vector<WeightedColor>& samples, const std::vector<Oklab>& centres) {
    std::size_t best = no_sample;
    float best_distance = 0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        float nearest = std::numeric_limits<float>::max();
        for (const auto& c : centres) nearest = std::min(nearest, oklab_distance2(samples[i].lab, c));
        if (nearest * samples[i].weight > best_distance) {
            best_distance = nearest * samples[i].weight;
            best = i;
        }
    }
    return best;
}

}  // namespace

std::size_t nearest_centre(const Oklab& c, const Oklab* centres, std::size_t first, std::size_t count) {
    std::size_t best = first;
    float best_distance = std::numeric_limits<float>::max();
    for (std::size_t i = first; i < first + count; ++i) {
        const float d = oklab_distance2(c, centres[i]);
        if (d < best_distance) {
            best_distance = d;
            best = i;
        }
    }
    return best;
}

std::vector<Oklab> fit_centres(const std::vector<WeightedColor>& samples, std::size_t k, std::vector<Oklab> start,
                               int iterations) {
    std::vector<Oklab> centres = std::move(start);
    if (samples.empty()) {
        centres.resize(k);
        return centres;
    }
    if (centres.empty()) centres.push_back(weighted_mean(samples));
    seed_farthest(samples, centres, k);
    centres.resize(k);

    std::vector<double> sums(k * 4);
    for (int round = 0; round < iterations; ++round) {
        std::fill(sums.begin(), sums.end(), 0.0);
        for (std::size_t i = 0; i < samples.size(); ++i) {
            double* s = &sums[nearest_centre(samples[i].lab, centres.data(), 0, k) * 4];
            s[0] += samples[i].lab.l * samples[i].weight;
            s[1] += samples[i].lab.a * samples[i].weight;
            s[2] += samples[i].lab.b * samples[i].weight;
            s[3] += samples[i].weight;
        }
        bool moved = false;
        for (std::size_t c = 0; c < k; ++c) {
            const double* s = &sums[c * 4];
            Oklab next = centres[c];
            if (s[3] > 0) {
                next = {static_cast<float>(s[0] / s[3]), static_cast<float>(s[1] / s[3]),
                        static_cast<float>(s[2] / s[3])};
            } else {  // an empty centre moves to the worst-served sample
                const std::size_t far = farthest_sample(samples, centres);
                if (far != no_sample) next = samples[far].lab;
            }
            const Oklab& old = centres[c];
            if (next.l != old.l || next.a != old.a || next.b != old.b) moved = true;
            centres[c] = next;
        }
        if (!moved) break;
    }
    return centres;
}

}  // namespace tavelin
