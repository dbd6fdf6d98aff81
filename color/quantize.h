// Level quantizer of one 8-bit colour channel.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavelin {

// Row k (1-11) holds the level of every value under code k; row 0 leaves
// every value as it is. Built at compile time from the ladders.
using QuantizeTable = std::array<std::array<std::uint8_t, 256>, 12>;
extern const QuantizeTable quantize_table;

// Reduces value to the ladder of levels that code (1-11) selects; code 0 and
// every other code leave the value unchanged.
[[nodiscard]] inline std::uint8_t quantize_channel(std::uint8_t value, std::int16_t code) {
    const std::size_t row = code >= 1 && code <= 11 ? static_cast<std::size_t>(code) : 0;
    return quantize_table[row][value];
}

// The same answer found by climbing the ladder step by step: what the table
// is built from.
[[nodiscard]] std::uint8_t quantize_channel_by_ladder(std::uint8_t value, std::int16_t code);

}  // namespace tavelin
