#include "color/quantize.h"

#include <array>
#include <cstddef>

namespace tavelin {

namespace {

// One step of a ladder: values from `from` upwards take `level`.
struct Step {
    std::uint8_t from;
    std::uint8_t level;
};

// The most levels any code has.
constexpr std::size_t max_levels = 12;

struct Ladder {
    std::size_t levels;
    std::array<Step, max_levels> steps;
};

// The ladders of codes 1 to 11. They follow no single formula (code 3's middle
// level is 128, code 4's top step starts at 224, code 6's sixth level is 214),
// so each is spelled out.
constexpr std::array<Ladder, 11> ladders = {{
    {2, {{{0, 0}, {64, 255}}}},
    {2, {{{0, 0}, {128, 255}}}},
    {3, {{{0, 0}, {85, 128}, {170, 255}}}},
    {4, {{{0, 0}, {43, 85}, {128, 170}, {224, 255}}}},
    {6, {{{0, 0}, {25, 51}, {76, 102}, {127, 153}, {178, 204}, {229, 255}}}},
    {7, {{{0, 0}, {21, 42}, {63, 84}, {105, 126}, {147, 168}, {189, 214}, {231, 255}}}},
    {8, {{{0, 0}, {18, 36}, {54, 72}, {90, 108}, {126, 144}, {162, 180}, {198, 216}, {234, 255}}}},
    {9, {{{0, 0}, {16, 32}, {48, 64}, {80, 96}, {112, 128}, {144, 160}, {176, 192}, {208, 224}, {240, 255}}}},
    {10,
     {{{0, 0}, {14, 28}, {42, 56}, {70, 84}, {98, 112}, {126, 140}, {154, 168}, {182, 196}, {210, 224}, {238, 255}}}},
    {11,
     {{{0, 0},
       {10, 25},
       {35, 50},
       {60, 75},
       {85, 100},
       {110, 125},
       {135, 150},
       {160, 175},
       {185, 200},
       {210, 225},
       {235, 255}}}},
    {12,
     {{{0, 0},
       {10, 23},
       {33, 46},
       {56, 69},
       {79, 92},
       {102, 115},
       {125, 138},
       {148, 161},
       {171, 184},
       {194, 207},
       {217, 230},
       {240, 255}}}},
}};

// Each ladder starts at 0, climbs strictly and ends on 255.
constexpr bool ladders_well_formed() {
    for (const Ladder& ladder : ladders) {
        if (ladder.levels < 2 || ladder.levels > max_levels) return false;
        if (ladder.steps[0].from != 0 || ladder.steps[ladder.levels - 1].level != 255) return false;
        for (std::size_t i = 1; i < ladder.levels; ++i)
            if (ladder.steps[i].from <= ladder.steps[i - 1].from || ladder.steps[i].level <= ladder.steps[i - 1].level)
                return false;
    }
    return true;
}
static_assert(ladders_well_formed());

constexpr std::uint8_t level_on_ladder(std::uint8_t value, std::int16_t code) {
    if (code < 1 || code > 11) return value;
    const Ladder& ladder = ladders[static_cast<std::size_t>(code - 1)];
    std::uint8_t level = 0;
    for (std::size_t i = 0; i < ladder.levels; ++i)
        if (value >= ladder.steps[i].from) level = ladder.steps[i].level;
    return level;
}

constexpr QuantizeTable build_quantize_table() {
    QuantizeTable table{};
    for (std::size_t code = 0; code < table.size(); ++code)
        for (std::size_t v = 0; v < 256; ++v)
            table[code][v] = level_on_ladder(static_cast<std::uint8_t>(v), static_cast<std::int16_t>(code));
    return table;
}

}  // namespace

// The channel quantizer runs for every pixel of every line and, while colours
// are matched, many times more: one lookup instead of a ladder climb.
constexpr QuantizeTable quantize_table = build_quantize_table();

std::uint8_t quantize_channel_by_ladder(std::uint8_t value, std::int16_t code) { return level_on_ladder(value, code); }

}  // namespace tavelin
