// A converted file decoded for the quality figures: its pixels as the display
// shows them, each channel in its place, or the library's line naming it.
#include <gtest/gtest.h>

#include "quality/shown_output.h"

namespace tavelin {

TEST(ShownOutput, AScreenShowsItsColoursAndAnythingElseIsRefusedByName) {
    // Every pixel palette 0 slot 0; that slot $0F52: red 15, green 5, blue 2.
    std::vector<std::uint8_t> screen(32768, 0);
    screen[32256] = 0x52;
    screen[32257] = 0x0F;
    const ShownOutput shown = decode_output("holiday.shr", screen);
    ASSERT_TRUE(shown.picture);
    ASSERT_EQ(shown.picture->width, 320);
    ASSERT_EQ(shown.picture->height, 200);
    for (const int y : {0, 199})
        for (const int x : {0, 319}) {
            const std::uint8_t* c = shown.picture->at(x, y);
            EXPECT_EQ(c[0], 255);
            EXPECT_EQ(c[1], 85);
            EXPECT_EQ(c[2], 34);
        }

    const ShownOutput refused = decode_output("notes.txt", std::vector<std::uint8_t>(100, 7));
    EXPECT_FALSE(refused.picture);
    EXPECT_NE(refused.message.find("notes.txt"), std::string::npos) << refused.message;
}

}  // namespace tavelin
