// The resampler fed row by row: rows stored turned, passes of scattered
// pixels and pixels that never come give what fitting the whole picture,
// turned upright and laid over the background, gives; the scale it asks a
// reader for leaves two decoded pixels for every screen pixel. (How the JPEG
// reader uses that scale: jpeg_reader_test.cpp.)
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "read/alpha_composite.h"
#include "read/exif_orientation.h"
#include "read/fit_picture.h"
#include "read/fit_rows.h"

namespace tavelin::test {

namespace {

// Detail everywhere, with some pixels half transparent and some not there at all.
RgbaPicture card(int w, int h) {
    RgbaPicture p(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            std::uint8_t* px = p.at(x, y);
            px[0] = static_cast<std::uint8_t>(x * 255 / w);
            px[1] = static_cast<std::uint8_t>(y * 255 / h);
            px[2] = static_cast<std::uint8_t>((x * 7 ^ y * 13) & 0xFF);
            px[3] = (x + y) % 11 == 0 ? 0 : (x * y) % 7 == 0 ? 128 : 255;
        }
    return p;
}

// The largest difference of any sample of two screens.
int largest_difference(const RgbPicture& a, const RgbPicture& b) {
    EXPECT_EQ(a.width, b.width);
    EXPECT_EQ(a.height, b.height);
    int most = 0;
    for (std::size_t i = 0; i < std::min(a.rgb.size(), b.rgb.size()); ++i)
        most = std::max(most, std::abs(a.rgb[i] - b.rgb[i]));
    return most;
}

RgbPicture fit_whole(const RgbaPicture& shown, const FitSettings& s) {
    return fit_picture(lay_over_background(shown, s.background), s);
}

void feed_rows(FitRows& rows, const RgbaPicture& stored, int orientation) {
    rows.begin({stored.width, stored.height, stored.width, stored.height, 1, orientation});
    for (int y = 0; y < stored.height; ++y) rows.take(y, 0, 1, stored.at(0, y), stored.width);
}

const FitSettings screens[] = {{320, 200, FitMode::contain, {0, 0, 255}},
                               {320, 200, FitMode::cover, {255, 255, 255}},
                               {640, 400, FitMode::stretch, {0, 0, 0}},
                               {320, 200, FitMode::contain, {30, 200, 90}}};

}  // namespace

TEST(FitRows, StoredTurnedRowsFitAsTheUprightPicture) {
    // 700 x 350 reduces; 90 x 130 enlarges.
    for (const auto& [w, h] : {std::pair{700, 350}, std::pair{90, 130}}) {
        const RgbaPicture stored = card(w, h);
        for (int orientation = 1; orientation <= 8; ++orientation)
            for (const FitSettings& s : screens) {
                SCOPED_TRACE(std::to_string(w) + " orientation " + std::to_string(orientation) + " mode " +
                             std::to_string(static_cast<int>(s.mode)));
                FitRows rows(s);
                feed_rows(rows, stored, orientation);
                EXPECT_LE(largest_difference(rows.finish(), fit_whole(apply_orientation(stored, orientation), s)), 1);
            }
    }
}

TEST(FitRows, ScreenSizePictureComesOutUnchanged) {
    const RgbaPicture p = card(320, 200);
    for (const FitSettings& s : screens) {
        FitRows rows(s, true);
        feed_rows(rows, p, 1);
        EXPECT_EQ(rows.finish().rgb, lay_over_background(p, s.background).rgb);
    }
}

TEST(FitRows, PassesOfScatteredPixelsAndPixelsNeverGivenShowAsTheWholePicture) {
    // Pixels in eight passes of every 4th column from 0..3 on even and odd rows
    // as interlaced files store them; the frame of 300 x 170 at (41, 17) on a
    // screen of 400 x 230 leaves the rest transparent.
    const RgbaPicture frame = card(300, 170);
    RgbaPicture whole(400, 230);
    for (int y = 0; y < frame.height; ++y) std::copy_n(frame.at(0, y), frame.width * 4, whole.at(41, 17 + y));
    for (const FitSettings& s : screens) {
        FitRows rows(s);
        rows.begin({400, 230, 400, 230, 1, 1});
        std::vector<std::uint8_t> part;
        for (int pass = 0; pass < 8; ++pass)
            for (int y = pass % 2; y < frame.height; y += 2) {
                part.clear();
                for (int x = pass / 2; x < frame.width; x += 4)
                    part.insert(part.end(), frame.at(x, y), frame.at(x, y) + 4);
                rows.take(17 + y, 41 + pass / 2, 4, part.data(), static_cast<int>(part.size() / 4));
            }
        EXPECT_LE(largest_difference(rows.finish(), fit_whole(whole, s)), 1);
    }
}

TEST(FitRows, AsksForTwoDecodedPixelsForEveryScreenPixel) {
    const FitRows rows({320, 200, FitMode::contain, {0, 0, 0}});
    EXPECT_DOUBLE_EQ(rows.least_scale(4000, 3000, 1), 2.0 * 320 / 4000);
    EXPECT_DOUBLE_EQ(rows.least_scale(3000, 4000, 6), 2.0 * 320 / 4000);  // shown 4000 wide
    EXPECT_DOUBLE_EQ(rows.least_scale(3000, 4000, 1), 2.0 * 180 / 3000);  // shown with bars: 180 x 200
    EXPECT_DOUBLE_EQ(rows.least_scale(400, 300, 1), 1.0);                 // never above the picture's own
    const FitRows cover({640, 400, FitMode::cover, {0, 0, 0}});
    EXPECT_DOUBLE_EQ(cover.least_scale(8000, 2000, 1), 2.0 * 640 / (2000 * 4.0 / 3));  // the sides are cut
}

}  // namespace tavelin::test
