// Fitting on drawn test cards: the geometry of each mode and screen, the
// pixel shape, the background, averaging in linear light.
#include <gtest/gtest.h>

#include "read/fit_picture.h"

namespace tavelin::test {

namespace {

using Rgb = std::array<int, 3>;

Rgb pixel(const RgbPicture& p, int x, int y) {
    const std::uint8_t* px = p.at(x, y);
    return {px[0], px[1], px[2]};
}

RgbPicture solid(int w, int h, Rgb colour) {
    RgbPicture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 3; ++c) p.at(x, y)[c] = static_cast<std::uint8_t>(colour[static_cast<std::size_t>(c)]);
    return p;
}

// The columns and rows of the screen that hold anything but the background.
struct Extent {
    int left = -1, right = -1, top = -1, bottom = -1;
    bool operator==(const Extent&) const = default;
};

Extent painted(const RgbPicture& screen, Rgb background) {
    Extent e;
    for (int y = 0; y < screen.height; ++y)
        for (int x = 0; x < screen.width; ++x) {
            if (pixel(screen, x, y) == background) continue;
            if (e.left < 0 || x < e.left) e.left = x;
            if (x > e.right) e.right = x;
            if (e.top < 0) e.top = y;
            e.bottom = y;
        }
    return e;
}

const Rgb white{255, 255, 255};
const Rgb red{255, 0, 0};
const Rgb blue{0, 0, 255};

}  // namespace

TEST(FitPicture, ScreenPixelsHaveTheShapeOfAFourByThreeDisplay) {
    EXPECT_DOUBLE_EQ(screen_pixel_aspect(320, 200), 5.0 / 6.0);
    EXPECT_DOUBLE_EQ(screen_pixel_aspect(640, 400), 5.0 / 6.0);
    EXPECT_DOUBLE_EQ(screen_pixel_aspect(640, 200), 5.0 / 12.0);
    EXPECT_DOUBLE_EQ(screen_pixel_aspect(320, 400), 5.0 / 3.0);
}

TEST(FitPicture, ContainLetterboxesInTheBackgroundOnEveryScreen) {
    // A square picture is three quarters of the screen wide whatever the
    // screen, so it shows square: 240 pixels of 5:6 are as wide as 200 rows.
    struct Case {
        int picture_w, picture_h, screen_w, screen_h;
        Extent expected;
    };
    const std::vector<Case> cases = {
        {100, 100, 320, 200, {40, 279, 0, 199}},  // bars left and right
        {100, 100, 640, 400, {80, 559, 0, 399}},
        {100, 100, 640, 200, {80, 559, 0, 199}},
        {100, 100, 320, 400, {40, 279, 0, 399}},
        {800, 300, 320, 200, {0, 319, 50, 149}},  // 8:3: half the height, bars above and below
        {400, 300, 320, 200, {0, 319, 0, 199}},   // 4:3 fills the screen
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.picture_w) + "x" + std::to_string(c.picture_h) + " on " +
                     std::to_string(c.screen_w) + "x" + std::to_string(c.screen_h));
        const FitSettings s{c.screen_w, c.screen_h, FitMode::contain, {0, 0, 255}};
        const RgbPicture screen = fit_picture(solid(c.picture_w, c.picture_h, white), s);
        ASSERT_EQ(screen.width, c.screen_w);
        ASSERT_EQ(screen.height, c.screen_h);
        EXPECT_EQ(painted(screen, blue), c.expected);
        if (c.expected.left > 0) {
            EXPECT_EQ(pixel(screen, 0, c.screen_h / 2), blue);
        }
        EXPECT_EQ(pixel(screen, c.screen_w / 2, c.screen_h / 2), white);
    }
}

TEST(FitPicture, CoverCutsTheOverhangEquallyOnBothSides) {
    // A 200 x 200 card: red bands of 25 rows at the top and bottom, white
    // between. Covering a 4:3 screen keeps the middle 200 x 150: no red.
    RgbPicture card = solid(200, 200, white);
    for (int y = 0; y < 200; ++y)
        if (y < 25 || y >= 175)
            for (int x = 0; x < 200; ++x) card.at(x, y)[1] = card.at(x, y)[2] = 0;
    const RgbPicture screen = fit_picture(card, {320, 200, FitMode::cover, {0, 0, 0}});
    for (int y = 0; y < 200; ++y)
        for (const int x : {0, 160, 319}) ASSERT_EQ(pixel(screen, x, y), white) << x << "," << y;

    // One band more (row 24 white, row 23 red) and the first row shows some red.
    const FitPlan plan = plan_fit(200, 200, {320, 200, FitMode::cover, {0, 0, 0}});
    EXPECT_DOUBLE_EQ(plan.source_y, 25);
    EXPECT_DOUBLE_EQ(plan.source_height, 150);
    EXPECT_DOUBLE_EQ(plan.source_width, 200);
    const FitPlan wide = plan_fit(800, 300, {640, 200, FitMode::cover, {0, 0, 0}});
    EXPECT_DOUBLE_EQ(wide.source_x, 200);
    EXPECT_DOUBLE_EQ(wide.source_width, 400);
}

TEST(FitPicture, StretchFillsTheScreenWhateverTheShape) {
    RgbPicture card = solid(10, 30, white);
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 30; ++y) card.at(x, y)[1] = card.at(x, y)[2] = 0;  // left half red
    const RgbPicture screen = fit_picture(card, {320, 200, FitMode::stretch, {0, 0, 255}});
    EXPECT_EQ(painted(screen, blue), (Extent{0, 319, 0, 199}));
    EXPECT_EQ(pixel(screen, 100, 100), red);
    EXPECT_EQ(pixel(screen, 220, 100), white);
}

TEST(FitPicture, ScreenSizedPicturesAreTakenAsDrawnForAScreen) {
    // 320 x 200 and 640 x 400 are 4:3 on the display, so they fill any screen.
    for (const auto& [w, h] : {std::pair{320, 200}, std::pair{640, 400}, std::pair{640, 200}, std::pair{320, 400}}) {
        const FitPlan plan = plan_fit(w, h, {320, 200, FitMode::contain, {0, 0, 0}});
        EXPECT_EQ(plan.width, 320);
        EXPECT_EQ(plan.height, 200);
    }
    // 321 x 200 is of square pixels: 1.6 wide to 1 high, so bars above and below.
    EXPECT_EQ(plan_fit(321, 200, {320, 200, FitMode::contain, {0, 0, 0}}).height, 166);
}

TEST(FitPicture, ScreenSizedPictureComesOutUnchanged) {
    RgbPicture card(320, 200);
    for (std::size_t i = 0; i < card.rgb.size(); ++i) card.rgb[i] = static_cast<std::uint8_t>(i * 7919 % 251);
    EXPECT_EQ(fit_picture(card, {}).rgb, card.rgb);
}

TEST(FitPicture, ReductionAveragesLightNotSamples) {
    // Black and white columns of a 640-wide card halve to 320: the mean light
    // of black and white is sRGB 188, not 128.
    RgbPicture card(640, 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; x += 2)
            for (int c = 0; c < 3; ++c) card.at(x, y)[c] = 255;
    const RgbPicture screen = fit_picture(card, {});
    EXPECT_EQ(pixel(screen, 0, 0), (Rgb{188, 188, 188}));
    EXPECT_EQ(pixel(screen, 319, 199), (Rgb{188, 188, 188}));
}

TEST(FitPicture, EnlargementInterpolatesBetweenNeighbours) {
    RgbPicture card = solid(2, 1, {0, 0, 0});
    for (int c = 0; c < 3; ++c) card.at(1, 0)[c] = 255;
    const RgbPicture screen = fit_picture(card, {320, 200, FitMode::stretch, {0, 0, 0}});
    EXPECT_EQ(pixel(screen, 0, 0), (Rgb{0, 0, 0}));  // left of the first centre: clamped
    EXPECT_EQ(pixel(screen, 319, 100), white);
    const Rgb middle = pixel(screen, 160, 50);  // half-way: half the light
    EXPECT_GT(middle[0], 170);
    EXPECT_LT(middle[0], 200);
}

}  // namespace tavelin::test
