#include "color/quantize.h"

#include <array>
#include <initializer_list>

namespace tavelin {

namespace {

// One step of a ladder: values from `from` upwards take `level`.
struct Step {
    std::uint8_t from;
    std::uint8_t level;
};

// The ladders of codes 1 to 11. They follow no single formula (code 3's middle
// level is 128, code 4's top step starts at 224, code 6's sixth level is 214),
// so each is spelled out.
const std::array<std::initializer_list<Step>, 11> ladders = {{
    {{0, 0}, {64, 255}},
    {{0, 0}, {128, 255}},
    {{0, 0}, {85, 128}, {170, 255}},
    {{0, 0}, {43, 85}, {128, 170}, {224, 255}},
    {{0, 0}, {25, 51}, {76, 102}, {127, 153}, {178, 204}, {229, 255}},
    {{0, 0}, {21, 42}, {63, 84}, {105, 126}, {147, 168}, {189, 214}, {231, 255}},
    {{0, 0}, {18, 36}, {54, 72}, {90, 108}, {126, 144}, {162, 180}, {198, 216}, {234, 255}},
    {{0, 0}, {16, 32}, {48, 64}, {80, 96}, {112, 128}, {144, 160}, {176, 192}, {208, 224}, {240, 255}},
    {{0, 0}, {14, 28}, {42, 56}, {70, 84}, {98, 112}, {126, 140}, {154, 168}, {182, 196}, {210, 224},
     {238, 255}},
    {{0, 0}, {10, 25}, {35, 50}, {60, 75}, {85, 100}, {110, 125}, {135, 150}, {160, 175}, {185, 200},
     {210, 225}, {235, 255}},
    {{0, 0}, {10, 23}, {33, 46}, {56, 69}, {79, 92}, {102, 115}, {125, 138}, {148, 161}, {171, 184},
     {194, 207}, {217, 230}, {240, 255}},
}};

}  // namespace

std::uint8_t quantize_channel(std::uint8_t value, std::int16_t code) {
    if (code < 1 || code > 11) return value;
    std::uint8_t level = 0;
    for (const Step& step : ladders[static_cast<std::size_t>(code - 1)])
        if (value >= step.from) level = step.level;
    return level;
}

}  // namespace tavelin
