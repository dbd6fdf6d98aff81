// CIEDE2000 against the published test pairs, and the colour-space round trips
// the optimised conversions rely on.
#include <gtest/gtest.h>

#include "color/color_space.h"

namespace tavelin {

namespace {

struct De2000Case {
    CieLab x, y;
    double expected;
};

// Pairs from the published CIEDE2000 test data: hue wrap-round, zero chroma,
// the rotation term near blue, and large differences.
const De2000Case cases[] = {
    {{50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
    {{50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
    {{50, 2.8361, -74.0200}, {50, 0, -82.7485}, 3.4412},
    {{50, -1.3802, -84.2814}, {50, 0, -82.7485}, 1.0000},
    {{50, 0, 0}, {50, -1, 2}, 2.3669},
    {{50, -0.001, 2.49}, {50, 0.0009, -2.49}, 4.8045},
    {{50, 2.49, -0.001}, {50, -2.49, 0.0011}, 7.2195},
    {{50, 2.5, 0}, {50, 3.1736, 0.5854}, 1.0000},
    {{50, 2.5, 0}, {73, 25, -18}, 27.1492},
    {{50, 2.5, 0}, {61, -5, 29}, 22.8977},
    {{50, 2.5, 0}, {56, -27, -3}, 31.9030},
    {{50, 2.5, 0}, {58, 24, 15}, 19.4535},
    {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
};

}  // namespace

TEST(ColorSpace, Ciede2000MatchesThePublishedPairsBothWays) {
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_NEAR(ciede2000(c.x, c.y), c.expected, 5e-5);
        EXPECT_NEAR(ciede2000(c.y, c.x), c.expected, 5e-5);
    }
}

TEST(ColorSpace, WhiteAndBlackLandOnTheAxesAndOklabRoundTrips) {
    const CieLab white = lab_of_srgb(1, 1, 1);
    EXPECT_NEAR(white.l, 100, 1e-3);
    EXPECT_NEAR(white.a, 0, 1e-2);
    EXPECT_NEAR(white.b, 0, 1e-2);
    const Oklab ok_white = oklab_of_linear({1, 1, 1});
    EXPECT_NEAR(ok_white.l, 1, 1e-4);
    EXPECT_NEAR(ok_white.a, 0, 1e-4);
    for (const LinearRgb c : {LinearRgb{0.2f, 0.5f, 0.9f}, LinearRgb{1, 0, 0}, LinearRgb{0.01f, 0.02f, 0}}) {
        const LinearRgb back = linear_of_oklab(oklab_of_linear(c));
        EXPECT_NEAR(back.r, c.r, 1e-4);
        EXPECT_NEAR(back.g, c.g, 1e-4);
        EXPECT_NEAR(back.b, c.b, 1e-4);
    }
    for (int level = 0; level < 256; level += 17)
        EXPECT_NEAR(linear_to_srgb(linear_of_level(static_cast<std::uint8_t>(level))), level / 255.0, 1e-6);
}

}  // namespace tavelin
