#include "quality/picture_quality.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "color/color_space.h"

namespace tavelin {

namespace {

// Gaussian blur of sigma 1 (taps out to 4 pixels, edges repeated) in linear light.
Channels blurred(const Channels& picture) {
    constexpr int radius = 4;
    double taps[2 * radius + 1];
    double total = 0;
    for (int i = -radius; i <= radius; ++i) total += taps[i + radius] = std::exp(-0.5 * i * i);
    for (double& t : taps) t /= total;
    Channels linear = picture;
    for (double& v : linear.v) v = srgb_to_linear(v);
    Channels down = linear;
    for (int y = 0; y < linear.height; ++y)
        for (int x = 0; x < linear.width; ++x)
            for (int k = 0; k < 3; ++k) {
                double sum = 0;
                for (int i = -radius; i <= radius; ++i)
                    sum += taps[i + radius] * linear.at(x, std::clamp(y + i, 0, linear.height - 1), k);
                down.at(x, y, k) = sum;
            }
    Channels across = down;
    for (int y = 0; y < down.height; ++y)
        for (int x = 0; x < down.width; ++x)
            for (int k = 0; k < 3; ++k) {
                double sum = 0;
                for (int i = -radius; i <= radius; ++i)
                    sum += taps[i + radius] * down.at(std::clamp(x + i, 0, down.width - 1), y, k);
                across.at(x, y, k) = linear_to_srgb(sum);
            }
    return across;
}

double mean_de2000(const Channels& a, const Channels& b) {
    double sum = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
            sum += ciede2000(lab_of_srgb(a.at(x, y, 0), a.at(x, y, 1), a.at(x, y, 2)),
                             lab_of_srgb(b.at(x, y, 0), b.at(x, y, 1), b.at(x, y, 2)));
    return sum / (static_cast<double>(a.width) * a.height);
}

std::vector<double> luma(const Channels& c) {
    std::vector<double> l(static_cast<std::size_t>(c.width) * c.height);
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x)
            l[static_cast<std::size_t>(y) * c.width + x] =
                0.2125 * c.at(x, y, 0) + 0.7154 * c.at(x, y, 1) + 0.0721 * c.at(x, y, 2);
    return l;
}

// Mean SSIM over the 7 x 7 windows that lie wholly inside the picture, with
// sample covariances and the constants for a data range of 1.
double luma_ssim(const Channels& a, const Channels& b) {
    constexpr int size = 7, half = 3;
    constexpr double n = size * size, norm = n / (n - 1);
    constexpr double c1 = 0.01 * 0.01, c2 = 0.03 * 0.03;
    const std::vector<double> la = luma(a), lb = luma(b);
    const int w = a.width, h = a.height;
    double total = 0;
    int windows = 0;
    for (int y = half; y < h - half; ++y)
        for (int x = half; x < w - half; ++x) {
            double sa = 0, sb = 0, saa = 0, sbb = 0, sab = 0;
            for (int j = -half; j <= half; ++j)
                for (int i = -half; i <= half; ++i) {
                    const std::size_t at = static_cast<std::size_t>(y + j) * w + (x + i);
                    sa += la[at];
                    sb += lb[at];
                    saa += la[at] * la[at];
                    sbb += lb[at] * lb[at];
                    sab += la[at] * lb[at];
                }
            const double ma = sa / n, mb = sb / n;
            const double va = norm * (saa / n - ma * ma), vb = norm * (sbb / n - mb * mb);
            const double vab = norm * (sab / n - ma * mb);
            total += (2 * ma * mb + c1) * (2 * vab + c2) / ((ma * ma + mb * mb + c1) * (va + vb + c2));
            ++windows;
        }
    return windows ? total / windows : 1.0;
}

}  // namespace

std::optional<QualityFigures> measure_quality(const RgbPicture& source, const RgbPicture& output) {
    const Channels src = channels_of(source);
    const Channels out = at_source_width(channels_of(output), src.width);
    if (out.width != src.width || out.height != src.height || src.width == 0) return std::nullopt;
    QualityFigures figures;
    figures.blurred_de2000 = mean_de2000(blurred(src), blurred(out));
    figures.plain_de2000 = mean_de2000(src, out);
    figures.luma_ssim = luma_ssim(src, out);
    figures.faults = measure_faults(src, out);
    return figures;
}

}  // namespace tavelin
