// Level quantizer of one 8-bit colour channel.
#pragma once

#include <array>
#include <cstdint>

namespace tavelin {

// The level of every value under codes 1 to 11, built from the ladders when
// the program is compiled.
using LevelTable = std::array<std::array<std::uint8_t, 256>, 11>;
extern const LevelTable channel_levels;

// Reduces value to the ladder of levels that code (1-11) selects; code 0 and
// every other code leave the value unchanged. Inline: it runs for each channel
// of each colour the 3200-colour stage matches.
[[nodiscard]] inline std::uint8_t quantize_channel(std::uint8_t value, std::int16_t code) {
    if (code < 1 || code > 11) return value;
    return channel_levels[static_cast<std::size_t>(code - 1)][value];
}

}  // namespace tavelin
