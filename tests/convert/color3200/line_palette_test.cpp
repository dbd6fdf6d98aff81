// One source row turned into one 3200-colour line: palette and indices.
#include "convert/color3200/line_palette.h"

#include <gtest/gtest.h>

#include "color/quantize.h"

#include <cctype>
#include <set>
#include <vector>

namespace tavelin::test {

namespace {

// Colour as three 4-bit levels, 0x0RGB.

constexpr Rgb12 rgb12(int r, int g, int b) { return static_cast<Rgb12>((r << 8) | (g << 4) | b); }
// An 8-bit colour 0xRRGGBB whose channels have the given top nibbles.
constexpr std::uint32_t nibbles(int r, int g, int b) {
    return static_cast<std::uint32_t>((r << 20) | (g << 12) | (b << 4));
}

struct Line {
    std::array<std::uint8_t, mode3200_line_bytes> screen{};
    std::array<std::uint8_t, mode3200_line_palette_bytes> palette{};
    Mode3200LineState state;

    [[nodiscard]] int index(int x) const {
        const std::uint8_t byte = screen[static_cast<std::size_t>(x) / 2];
        return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
    }
    // Colour k sits at byte 30 - 2k: low byte green << 4 | blue, high byte red.
    [[nodiscard]] Rgb12 color(int k) const {
        const std::size_t at = 30 - 2 * static_cast<std::size_t>(k);
        EXPECT_EQ(palette[at + 1] & 0xF0, 0) << "colour " << k;
        return static_cast<Rgb12>((palette[at + 1] << 8) | palette[at]);
    }
    [[nodiscard]] Rgb12 shown(int x) const { return color(index(x)); }
    [[nodiscard]] std::set<Rgb12> colors() const {
        std::set<Rgb12> s;
        for (int k = 0; k < 16; ++k) s.insert(color(k));
        return s;
    }
};

ConversionSettings quantizing(MatchMethod method = MatchMethod::none) {
    ConversionSettings s;
    s.mode3200_quantize = true;
    s.mode3200_match = method;
    return s;
}

// Converts a 320-pixel 24-bit row given as 0xRRGGBB values.
Line convert_rgb(const std::vector<std::uint32_t>& pixels, const ConversionSettings& settings) {
    EXPECT_EQ(pixels.size(), 320u);
    std::vector<std::uint8_t> row;
    for (std::uint32_t p : pixels) {
        row.push_back(static_cast<std::uint8_t>(p));
        row.push_back(static_cast<std::uint8_t>(p >> 8));
        row.push_back(static_cast<std::uint8_t>(p >> 16));
    }
    Line line;
    mode3200_convert_line(line.state, settings, row.data(), 960, nullptr, line.screen.data(), line.palette.data());
    return line;
}

// Sixteen distinct colours, not in any sorted order.
std::uint32_t colour_of_16(int k) { return nibbles((k * 7) % 16, (k * 3 + 5) % 16, 15 - k); }

}  // namespace

TEST(Mode3200Line, OneColourRowFillsColourZeroOnly) {
    ConversionSettings shift;  // mode3200_quantize 0: the shift reduction
    for (const ConversionSettings& settings : {quantizing(), shift}) {
        SCOPED_TRACE(settings.mode3200_quantize);
        const Line line = convert_rgb(std::vector<std::uint32_t>(320, 0x8A4C21), settings);
        EXPECT_EQ(line.color(0), rgb12(8, 4, 2));
        for (int k = 1; k < 16; ++k) EXPECT_EQ(line.color(k), 0) << "colour " << k;
        for (int x = 0; x < 320; ++x) ASSERT_EQ(line.index(x), 0);
    }
}

TEST(Mode3200Line, SixteenColoursKeptInOrderOfFirstAppearance) {
    std::vector<std::uint32_t> pixels(320);
    for (int x = 0; x < 320; ++x) pixels[static_cast<std::size_t>(x)] = colour_of_16((x / 3) % 16);
    const Line line = convert_rgb(pixels, quantizing());
    for (int k = 0; k < 16; ++k) {
        const std::uint32_t c = colour_of_16(k);
        EXPECT_EQ(line.color(k), rgb12(c >> 20, (c >> 12) & 15, (c >> 4) & 15)) << "colour " << k;
    }
    for (int x = 0; x < 320; ++x) ASSERT_EQ(line.index(x), (x / 3) % 16) << "x " << x;
}

TEST(Mode3200Line, SeventeenColoursKeepTheMostUsedAndTheEarlierOnTies) {
    // Colours 0-16 take 18 pixels each; the last 14 pixels add to colour 16.
    // Colour 16 leads; of the tied rest the first fifteen to appear stay.
    auto colour = [](int k) { return nibbles(k % 16, k / 16, 3); };
    std::vector<std::uint32_t> pixels(320);
    for (int x = 0; x < 320; ++x) pixels[static_cast<std::size_t>(x)] = colour(x < 306 ? x % 17 : 16);
    const Line line = convert_rgb(pixels, quantizing(MatchMethod::none));
    EXPECT_EQ(line.color(0), rgb12(0, 1, 3));
    for (int k = 1; k < 16; ++k) EXPECT_EQ(line.color(k), rgb12(k - 1, 0, 3)) << "colour " << k;
    EXPECT_EQ(line.index(0), 1);
    EXPECT_EQ(line.index(14), 15);
    EXPECT_EQ(line.index(16), 0);
    EXPECT_EQ(line.index(15), 0);  // colour 15 was left out; method 0 gives index 0
    EXPECT_EQ(line.index(319), 0);
}

TEST(Mode3200Line, ClampsChangeNearBlackAndNearWhiteChannelsOnly) {
    struct Case {
        std::int16_t black, white;
        Rgb12 first, second;
    };
    const Case cases[] = {
        {0, 0, rgb12(2, 3, 14), rgb12(13, 14, 2)},
        {1, 0, rgb12(0, 3, 14), rgb12(13, 14, 0)},
        {0, 1, rgb12(2, 3, 15), rgb12(13, 15, 2)},
        {1, 1, rgb12(0, 3, 15), rgb12(13, 15, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "black " << c.black << ", white " << c.white);
        ConversionSettings settings = quantizing();
        settings.mode3200_black_clamp = c.black;
        settings.mode3200_white_clamp = c.white;
        std::vector<std::uint32_t> pixels(320, 0x2F30E0);
        for (int x = 100; x < 320; ++x) pixels[static_cast<std::size_t>(x)] = 0xD0E02F;
        const Line line = convert_rgb(pixels, settings);
        EXPECT_EQ(line.color(0), c.first);
        EXPECT_EQ(line.color(1), c.second);
        EXPECT_EQ(line.index(99), 0);
        EXPECT_EQ(line.index(100), 1);
    }
}

TEST(Mode3200Line, ShiftReductionClampsItsCoarseChannels) {
    // At shift 5 a channel of 0x20 becomes 2 and one of 0xE0 becomes 14; the
    // row has too many colours for shift 4.
    ConversionSettings settings;
    settings.mode3200_black_clamp = true;
    settings.mode3200_white_clamp = true;
    std::vector<std::uint32_t> pixels(320);
    for (int x = 0; x < 320; ++x)
        pixels[static_cast<std::size_t>(x)] = x < 20 ? 0x20E0A0 : nibbles(x % 16, 6 + (x / 16) % 2, 8);
    const Line line = convert_rgb(pixels, settings);
    EXPECT_EQ(line.color(0), rgb12(0, 15, 10));
}

// Sixteen mid-bright colours over pixels 0-318 (the sixteenth used least).
std::vector<std::uint32_t> mid_bright_row() {
    std::vector<std::uint32_t> pixels(320);
    for (int x = 0; x < 319; ++x) pixels[static_cast<std::size_t>(x)] = nibbles(3 + x % 8, 9 + (x % 16) / 8, 9);
    return pixels;
}

TEST(Mode3200Line, ClampKeepsAnExtremeColourUsedOnce) {
    // The darkest or the brightest colour appears once, at the end: the
    // seventeenth colour, and the least used.
    struct Case {
        bool white;
        std::uint32_t extreme;
        Rgb12 shown;
    };
    for (const Case c : {Case{false, 0x303030, rgb12(3, 3, 3)}, Case{true, 0xC0C0C0, rgb12(12, 12, 12)}}) {
        std::vector<std::uint32_t> pixels = mid_bright_row();
        pixels[319] = c.extreme;
        for (std::int16_t clamp : {0, 1}) {
            SCOPED_TRACE(testing::Message() << (c.white ? "white" : "black") << " clamp " << clamp);
            ConversionSettings settings = quantizing();
            (c.white ? settings.mode3200_white_clamp : settings.mode3200_black_clamp) = clamp;
            const Line line = convert_rgb(pixels, settings);
            EXPECT_EQ(line.colors().count(c.shown), clamp == 1 ? 1u : 0u);
            if (clamp == 1) {
                EXPECT_EQ(line.color(0), c.shown);
                EXPECT_EQ(line.index(319), 0);
                EXPECT_EQ(line.colors().count(rgb12(10, 10, 9)), 0u);  // the least used mid colour gave way
            }
        }
    }
}

TEST(Mode3200Line, DarkestTieGoesToTheLeftmostColour) {
    // (4, 3, 2) and (3, 3, 3) share the sum 9, taken before the clamp turns the
    // first into (4, 3, 0); only the leftmost gets the bonus.
    std::vector<std::uint32_t> pixels = mid_bright_row();
    pixels[318] = 0x403020;
    pixels[319] = 0x303030;
    ConversionSettings settings = quantizing();
    settings.mode3200_black_clamp = true;
    const Line line = convert_rgb(pixels, settings);
    EXPECT_EQ(line.color(0), rgb12(4, 3, 0));
    EXPECT_EQ(line.colors().count(rgb12(3, 3, 3)), 0u);
}

TEST(Mode3200Line, LeftNeighbourMatchingCopiesTheIndexBeforeIt) {
    // The colour 0x0F0 appears at pixels 0 and 100 only, and is left out.
    std::vector<std::uint32_t> pixels(320);
    for (int x = 0; x < 320; ++x) pixels[static_cast<std::size_t>(x)] = nibbles(x % 16, 2, 2);
    pixels[0] = pixels[100] = nibbles(0, 15, 0);
    for (MatchMethod method : {MatchMethod::none, MatchMethod::previous_pixel}) {
        SCOPED_TRACE(static_cast<int>(method));
        const Line line = convert_rgb(pixels, quantizing(method));
        EXPECT_EQ(line.colors().count(rgb12(0, 15, 0)), 0u);
        EXPECT_EQ(line.index(0), 0);  // the leftmost pixel has no neighbour
        ASSERT_NE(line.index(99), 0);
        EXPECT_EQ(line.index(100), method == MatchMethod::previous_pixel ? line.index(99) : 0);
        EXPECT_EQ(line.shown(99), rgb12(3, 2, 2));
    }
}

TEST(Mode3200Line, ShiftReductionHalvesTheChannelsOfAFortyColourRow) {
    // 40 colours at full depth, 10 once each channel loses its lowest bit.
    std::vector<std::uint32_t> pixels(320);
    for (int x = 0; x < 320; ++x) pixels[static_cast<std::size_t>(x)] = nibbles(x % 10, (x / 10) % 4, 5) | 0x0F0F0F;
    for (std::int16_t source : {0, 1}) {
        SCOPED_TRACE(source);
        ConversionSettings settings;
        settings.mode3200_source_colors = source;
        const Line line = convert_rgb(pixels, settings);
        for (int x = 0; x < 320; ++x) {
            const int r = x % 10, g = (x / 10) % 4;
            // With source colours the palette holds the leftmost pixel of each coarse colour.
            const int leftmost_r = r & ~1, leftmost_g = g & ~1;
            const Rgb12 want = source == 1 ? rgb12(leftmost_r, leftmost_g, 5) : rgb12(r & ~1, g & ~1, 4);
            ASSERT_EQ(line.shown(x), want) << "x " << x;
        }
        EXPECT_EQ(line.colors().size(), 11u);  // ten colours and the unused black slots
    }
}

TEST(Mode3200Line, ShiftReductionEndsWithOneBitAChannel) {
    std::vector<std::uint32_t> pixels(320);
    for (int x = 0; x < 320; ++x)
        pixels[static_cast<std::size_t>(x)] = static_cast<std::uint32_t>(x) * 0x9E3779u & 0xFFFFFFu;
    const Line line = convert_rgb(pixels, ConversionSettings{});
    for (int x = 0; x < 320; ++x) {
        const std::uint32_t p = pixels[static_cast<std::size_t>(x)];
        const Rgb12 want = rgb12((p >> 23) * 8, ((p >> 15) & 1) * 8, ((p >> 7) & 1) * 8);
        ASSERT_EQ(line.shown(x), want) << "x " << x;
    }
}

TEST(Mode3200Line, SourceColoursReplaceThresholdedOnes) {
    ConversionSettings settings = quantizing();
    settings.mode3200_threshold = {6, 6, 6};
    settings.mode3200_source_colors = true;
    // 0x14 and 0x05 both fall to level 0 under code 6; the leftmost pixel names the colour.
    std::vector<std::uint32_t> pixels(320, 0x050505);
    pixels[0] = 0x141414;
    pixels[200] = 0xF0A030;
    const Line few = convert_rgb(pixels, settings);
    EXPECT_EQ(few.color(0), rgb12(1, 1, 1));
    EXPECT_EQ(few.color(1), rgb12(15, 10, 3));
    EXPECT_EQ(few.index(5), 0);
    EXPECT_EQ(few.index(200), 1);

    // Above 16 colours the chosen entries carry their source colours too,
    // while matching runs on the thresholded ones. Under code 6 the source
    // nibbles 1, 3, 5, 7 become the levels 0, 2, 5, 7.
    settings.mode3200_match = MatchMethod::brightness;
    const std::uint32_t level_source[] = {0x10, 0x30, 0x50, 0x70};
    const int source_nibble[] = {1, 3, 5, 7};
    for (int x = 0; x < 320; ++x) {
        const int k = x % 16;
        pixels[static_cast<std::size_t>(x)] = level_source[k % 4] << 16 | level_source[k / 4] << 8 | 0x10;
    }
    pixels[5] = 0xF01010;  // a 17th colour, (15, 0, 0) after the threshold
    const Line many = convert_rgb(pixels, settings);
    for (int x = 0; x < 320; ++x) {
        if (x == 5) continue;
        const int k = x % 16;
        ASSERT_EQ(many.shown(x), rgb12(source_nibble[k % 4], source_nibble[k / 4], 1)) << "x " << x;
    }
    // Sum 15 meets no thresholded sum; halved, it meets (7, 7, 0) alone.
    EXPECT_EQ(many.shown(5), rgb12(7, 7, 1));
}

TEST(Mode3200Line, WideRowsUseTheLeftPixelOfEachPair) {
    // 8-bit rows: index 1 (red) only at odd pixels, never used.
    std::array<std::uint8_t, 1024> table{};
    const std::uint32_t colours[] = {0x102030, 0xF00000, 0x40C080};
    for (int i = 0; i < 3; ++i)
        for (int c = 0; c < 3; ++c) table[4 * i + c] = static_cast<std::uint8_t>(colours[i] >> (8 * c));
    for (std::int16_t row_size : {640, 320}) {
        SCOPED_TRACE(row_size);
        std::vector<std::uint8_t> row(static_cast<std::size_t>(row_size));
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = row_size == 640 && i % 2 == 1 ? 1 : (i / 10) % 2 == 0 ? 0 : 2;
        Line line;
        mode3200_convert_line(line.state, quantizing(), row.data(), row_size, table.data(), line.screen.data(),
                              line.palette.data());
        const int step = row_size == 640 ? 2 : 1;
        for (int x = 0; x < 320; ++x)
            ASSERT_EQ(line.shown(x), (x * step / 10) % 2 == 0 ? rgb12(1, 2, 3) : rgb12(4, 12, 8)) << "x " << x;
        EXPECT_EQ(line.colors().count(rgb12(15, 0, 0)), 0u);
    }
}

// The matching methods on a hand-made set of chosen colours.
struct MatchCase {
    const char* what;
    MatchMethod method;
    std::int16_t threshold_all;
    std::array<std::uint8_t, 3> entry;
    std::vector<std::array<std::uint8_t, 3>> candidates;  // chosen colours 0.., the rest black
    int expected;
};

// Shown by its description, not as the bytes of the case.
void PrintTo(const MatchCase& c, std::ostream* os) { *os << c.what; }

class Mode3200Match : public testing::TestWithParam<MatchCase> {};

TEST_P(Mode3200Match, FindsTheExpectedCandidate) {
    const MatchCase& c = GetParam();
    Mode3200LineState state;
    for (std::size_t j = 0; j < 16; ++j) {
        const Mode3200Color k = j < c.candidates.size() ? c.candidates[j] : Mode3200Color{0, 0, 0};
        state.chosen_colors[j] = k;
        state.chosen_colors_8bit[j] = {static_cast<std::uint8_t>(k[0] * 16), static_cast<std::uint8_t>(k[1] * 16),
                                       static_cast<std::uint8_t>(k[2] * 16)};
    }
    state.line_colors[20] = c.entry;
    state.line_color_count = 21;
    ConversionSettings settings = quantizing(c.method);
    settings.mode3200_threshold_all = c.threshold_all;
    EXPECT_EQ(mode3200_match_color(state, settings, 20), c.expected);
}

// Brightness candidates j = (j, j, 0) have the sums 0, 2, ... 30.
std::vector<std::array<std::uint8_t, 3>> sum_ladder() {
    std::vector<std::array<std::uint8_t, 3>> v;
    for (std::uint8_t j = 0; j < 16; ++j) v.push_back({j, j, 0});
    return v;
}

INSTANTIATE_TEST_SUITE_P(
    Methods, Mode3200Match,
    testing::Values(
        MatchCase{"brightness, equal sum", MatchMethod::brightness, 0, {2, 2, 0}, sum_ladder(), 2},
        MatchCase{"brightness, sum equal only halved", MatchMethod::brightness, 0, {3, 2, 0}, sum_ladder(), 2},
        MatchCase{"brightness, no sum at any divisor", MatchMethod::brightness, 0, {15, 15, 15}, sum_ladder(), 0},
        MatchCase{"levels, exact colour", MatchMethod::levels, 6, {9, 1, 4}, {{1, 1, 1}, {2, 2, 2}, {9, 1, 4}}, 2},
        // (7, 7, 7) shares the level of (8, 8, 8) under code 6; (9, 9, 9) only
        // agrees once one bit is dropped.
        MatchCase{"levels, ladder search", MatchMethod::levels, 6, {8, 8, 8}, {{7, 7, 7}, {9, 9, 9}}, 0},
        MatchCase{"levels off, shift fallback", MatchMethod::levels, 0, {8, 8, 8}, {{7, 7, 7}, {9, 9, 9}}, 1},
        // Under code 3 red 5 and 6 differ, under code 4 they agree: the mixed
        // test (red, green at the finer level, blue at the current) takes
        // candidate 1 before candidate 0 matches plainly under code 2.
        MatchCase{"levels, mixed comparison", MatchMethod::levels, 3, {5, 8, 8}, {{5, 8, 15}, {6, 8, 8}}, 1},
        // Only the first mixed test (blue at the current level) joins 6 and 8
        // in blue with 5 and 6 in red and green.
        MatchCase{"levels, first mixed comparison only", MatchMethod::levels, 3, {5, 5, 7}, {{0, 0, 0}, {6, 6, 8}}, 1},
        // Nothing agrees under code 3, not even with every channel mix at
        // code 4; under code 2 candidate 0 does. Without the descent the shift
        // fallback would take candidate 1, equal once one bit is dropped.
        MatchCase{"levels, descent to a coarser ladder",
                  MatchMethod::levels,
                  3,
                  {10, 10, 10},
                  {{15, 15, 15}, {11, 11, 11}},
                  0},
        MatchCase{"method 0", MatchMethod::none, 6, {2, 2, 0}, sum_ladder(), 0},
        MatchCase{"method 3 on its own", MatchMethod::previous_pixel, 6, {2, 2, 0}, sum_ladder(), 0}),
    [](const testing::TestParamInfo<MatchCase>& info) {
        std::string name = info.param.what;
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });

namespace {

// The level search as the rules state it, one comparison at a time: an exact
// colour; then from mode3200_threshold_all down to 0, first every candidate with
// all channels at the level, then candidate by candidate the six ways of taking
// some channels at the previous level; then ever shorter channel values.
int reference_level_match(const Mode3200LineState& state, int top, Mode3200Color entry) {
    for (int j = 0; j < 16; ++j)
        if (state.chosen_colors[j] == entry) return j;
    auto agree = [](std::uint8_t a, std::uint8_t b, int code) {
        return quantize_channel_by_ladder(a, static_cast<std::int16_t>(code)) ==
               quantize_channel_by_ladder(b, static_cast<std::int16_t>(code));
    };
    const std::array<std::array<bool, 3>, 6> mixes = {{{true, true, false},
                                                       {true, false, true},
                                                       {true, false, false},
                                                       {false, true, true},
                                                       {false, true, false},
                                                       {false, false, true}}};
    if (top != 0) {
        int previous = top + 1;
        for (int level = top; level >= 0; --level) {
            for (int j = 0; j < 16; ++j) {
                bool all = true;
                for (std::size_t i = 0; i < 3; ++i)
                    all = all && agree(state.chosen_colors_8bit[j][i], static_cast<std::uint8_t>(entry[i] * 16), level);
                if (all) return j;
            }
            for (int j = 0; j < 16; ++j)
                for (const auto& mix : mixes) {
                    bool all = true;
                    for (std::size_t i = 0; i < 3; ++i)
                        all = all && agree(state.chosen_colors_8bit[j][i], static_cast<std::uint8_t>(entry[i] * 16),
                                           mix[i] ? previous : level);
                    if (all) return j;
                }
            previous = level;
        }
    }
    for (int shift = 1; shift <= 3; ++shift)
        for (int j = 0; j < 16; ++j) {
            bool all = true;
            for (std::size_t i = 0; i < 3; ++i)
                all = all && (state.chosen_colors[j][i] >> shift) == (entry[i] >> shift);
            if (all) return j;
        }
    return 0;
}

class Lcg {
public:
    int next(int range) {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int>((state_ >> 16) % static_cast<std::uint32_t>(range));
    }

private:
    std::uint32_t state_ = 7;
};

}  // namespace

// The matcher works on sets of candidates per code and value; on random
// candidate sets (few distinct levels, so that ties and every descent step
// occur) it must give what the comparison-by-comparison search gives, for
// every entry colour and every common threshold.
TEST(Mode3200Match, LevelSetsAgreeWithTheSearchOneComparisonAtATime) {
    Lcg random;
    for (int trial = 0; trial < 12; ++trial) {
        Mode3200LineState state;
        const int spread = 2 + trial % 15;  // candidates drawn from few or many levels
        for (std::size_t j = 0; j < 16; ++j) {
            Mode3200Color k{};
            for (auto& ch : k) ch = static_cast<std::uint8_t>(random.next(spread) * 15 / (spread - 1));
            state.chosen_colors[j] = k;
            state.chosen_colors_8bit[j] = {static_cast<std::uint8_t>(k[0] * 16), static_cast<std::uint8_t>(k[1] * 16),
                                           static_cast<std::uint8_t>(k[2] * 16)};
        }
        state.line_color_count = 1;
        for (int top = 0; top <= 13; ++top) {
            ConversionSettings settings = quantizing(MatchMethod::levels);
            settings.mode3200_threshold_all = static_cast<std::int16_t>(top);
            for (int c = trial % 11; c < 4096; c += 11) {
                const Mode3200Color entry = {static_cast<std::uint8_t>(c >> 8),
                                             static_cast<std::uint8_t>((c >> 4) & 15),
                                             static_cast<std::uint8_t>(c & 15)};
                state.line_colors[0] = entry;
                ASSERT_EQ(mode3200_match_color(state, settings, 0), reference_level_match(state, top, entry))
                    << "trial " << trial << ", threshold " << top << ", colour " << std::hex << c;
            }
        }
    }
}

// Pixels of one colour are matched once a line and chosen colours are looked
// up by entry: every pixel of a busy row must still show its chosen colour or
// exactly the match of its own colour.
TEST(Mode3200Line, EveryPixelShowsItsChosenColourOrItsOwnMatch) {
    Lcg random;
    for (MatchMethod method : {MatchMethod::brightness, MatchMethod::levels}) {
        std::vector<std::uint32_t> pixels;
        for (int x = 0; x < 320; ++x) {
            // A few colours many times, many colours once.
            const int k = x % 3 == 0 ? random.next(6) : random.next(4096);
            pixels.push_back(nibbles(k >> 8, (k >> 4) & 15, k & 15));
        }
        ConversionSettings settings = quantizing(method);
        settings.mode3200_threshold_all = 11;
        const Line line = convert_rgb(pixels, settings);
        const Mode3200LineState& st = line.state;
        ASSERT_GT(st.line_color_count, 16);
        for (int x = 0; x < 320; ++x) {
            const std::uint16_t entry = st.pixel_colors[x];
            int chosen = -1;
            for (int k = 0; k < 16 && chosen < 0; ++k)
                if (st.chosen_entries[k] == entry) chosen = k;
            if (chosen >= 0) {
                ASSERT_EQ(line.index(x), chosen) << "x " << x;
            } else if (entry >= 16) {  // entries below 16 now hold the palette
                ASSERT_EQ(line.index(x), mode3200_match_color(st, settings, entry)) << "x " << x;
            }
        }
    }
}

// A line state carries its colour slots and its per-value tables from line to
// line; a line converted after others, under other settings, must come out
// exactly as it does on a fresh state.
TEST(Mode3200Line, ALineAfterOthersComesOutAsOnAFreshState) {
    Lcg random;
    std::vector<std::uint32_t> busy, few;
    for (int x = 0; x < 320; ++x) {
        busy.push_back(static_cast<std::uint32_t>(random.next(1 << 24)));
        few.push_back(x % 3 == 0 ? 0x102030u : x % 3 == 1 ? 0xF0E0D0u : 0x808080u);
    }
    ConversionSettings first = quantizing(MatchMethod::levels);
    first.mode3200_threshold = {6, 6, 6};
    first.mode3200_threshold_all = 6;
    ConversionSettings second = quantizing(MatchMethod::brightness);
    second.mode3200_threshold = {3, 9, 11};
    second.mode3200_black_clamp = true;
    second.mode3200_white_clamp = true;
    for (const auto* later : {&few, &busy}) {
        const Line fresh = convert_rgb(*later, second);
        Line reused = convert_rgb(busy, first);
        std::vector<std::uint8_t> row;
        for (std::uint32_t p : *later)
            row.insert(row.end(), {static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p >> 8),
                                   static_cast<std::uint8_t>(p >> 16)});
        mode3200_convert_line(reused.state, second, row.data(), 960, nullptr, reused.screen.data(),
                              reused.palette.data());
        EXPECT_EQ(reused.screen, fresh.screen);
        EXPECT_EQ(reused.palette, fresh.palette);
    }
}

}  // namespace tavelin::test
