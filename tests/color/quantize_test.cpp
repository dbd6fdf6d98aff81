// The level ladders of the channel quantizer.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "color/quantize.h"

namespace tavelin::test {

namespace {

// One range of a ladder as written in the code's documentation: lowest and
// highest input value and the level they give.
struct Range {
    int low;
    int high;
    int level;
};

struct LadderCase {
    int code;
    std::vector<Range> ranges;
};

const std::vector<LadderCase> ladders = {
    {1, {{0, 63, 0}, {64, 255, 255}}},
    {2, {{0, 127, 0}, {128, 255, 255}}},
    {3, {{0, 84, 0}, {85, 169, 128}, {170, 255, 255}}},
    {4, {{0, 42, 0}, {43, 127, 85}, {128, 223, 170}, {224, 255, 255}}},
    {5, {{0, 24, 0}, {25, 75, 51}, {76, 126, 102}, {127, 177, 153}, {178, 228, 204}, {229, 255, 255}}},
    {6, {{0, 20, 0}, {21, 62, 42}, {63, 104, 84}, {105, 146, 126}, {147, 188, 168}, {189, 230, 214}, {231, 255, 255}}},
    {7,
     {{0, 17, 0},
      {18, 53, 36},
      {54, 89, 72},
      {90, 125, 108},
      {126, 161, 144},
      {162, 197, 180},
      {198, 233, 216},
      {234, 255, 255}}},
    {8,
     {{0, 15, 0},
      {16, 47, 32},
      {48, 79, 64},
      {80, 111, 96},
      {112, 143, 128},
      {144, 175, 160},
      {176, 207, 192},
      {208, 239, 224},
      {240, 255, 255}}},
    {9,
     {{0, 13, 0},
      {14, 41, 28},
      {42, 69, 56},
      {70, 97, 84},
      {98, 125, 112},
      {126, 153, 140},
      {154, 181, 168},
      {182, 209, 196},
      {210, 237, 224},
      {238, 255, 255}}},
    {10,
     {{0, 9, 0},
      {10, 34, 25},
      {35, 59, 50},
      {60, 84, 75},
      {85, 109, 100},
      {110, 134, 125},
      {135, 159, 150},
      {160, 184, 175},
      {185, 209, 200},
      {210, 234, 225},
      {235, 255, 255}}},
    {11,
     {{0, 9, 0},
      {10, 32, 23},
      {33, 55, 46},
      {56, 78, 69},
      {79, 101, 92},
      {102, 124, 115},
      {125, 147, 138},
      {148, 170, 161},
      {171, 193, 184},
      {194, 216, 207},
      {217, 239, 230},
      {240, 255, 255}}},
};

}  // namespace

// Every value of every code against its range, which covers both ends of each
// range and so every threshold.
TEST(QuantizeChannel, EveryValueOfEveryCodeFallsInItsRange) {
    for (const LadderCase& ladder : ladders) {
        SCOPED_TRACE(testing::Message() << "code " << ladder.code);
        ASSERT_EQ(ladder.ranges.front().low, 0);
        ASSERT_EQ(ladder.ranges.back().high, 255);
        for (const Range& range : ladder.ranges) {
            for (int v = range.low; v <= range.high; ++v)
                ASSERT_EQ(quantize_channel(static_cast<std::uint8_t>(v), static_cast<std::int16_t>(ladder.code)),
                          range.level)
                    << "value " << v;
        }
    }
}

TEST(QuantizeChannel, ListedBoundaries) {
    const struct {
        int code, value, level;
    } cases[] = {
        {4, 42, 0},    {4, 43, 85},   {4, 127, 85}, {4, 128, 170}, {4, 223, 170},  {4, 224, 255},
        {6, 230, 214}, {6, 231, 255}, {10, 9, 0},   {10, 10, 25},  {11, 239, 230}, {11, 240, 255},
        {3, 85, 128},  {3, 170, 255}, {1, 63, 0},   {1, 64, 255},
    };
    for (const auto& c : cases)
        EXPECT_EQ(quantize_channel(static_cast<std::uint8_t>(c.value), static_cast<std::int16_t>(c.code)), c.level)
            << "code " << c.code << ", value " << c.value;
}

TEST(QuantizeChannel, CodesOutsideOneToElevenPassTheValueThrough) {
    for (int code : {0, 12, 13, 100, -1, -11, SHRT_MIN, SHRT_MAX}) {
        for (int v = 0; v <= 255; ++v)
            ASSERT_EQ(quantize_channel(static_cast<std::uint8_t>(v), static_cast<std::int16_t>(code)), v)
                << "code " << code << ", value " << v;
    }
}

// The lookup table is built from the ladder climb at compile time; a row or
// code mapped to the wrong place would show here for some value.
TEST(QuantizeChannel, TableAgreesWithTheLadderClimbForEveryCodeAndValue) {
    for (int code = -2; code <= 14; ++code) {
        for (int v = 0; v <= 255; ++v) {
            const auto value = static_cast<std::uint8_t>(v);
            const auto c = static_cast<std::int16_t>(code);
            ASSERT_EQ(quantize_channel(value, c), quantize_channel_by_ladder(value, c))
                << "code " << code << ", value " << v;
        }
    }
    for (int code : {SHRT_MIN, SHRT_MAX})
        for (int v = 0; v <= 255; ++v)
            ASSERT_EQ(quantize_channel(static_cast<std::uint8_t>(v), static_cast<std::int16_t>(code)),
                      quantize_channel_by_ladder(static_cast<std::uint8_t>(v), static_cast<std::int16_t>(code)));
}

}  // namespace tavelin::test
