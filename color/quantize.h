// Level quantizer of one 8-bit colour channel.
#pragma once

#include <cstdint>

namespace tavelin {

// Reduces value to the ladder of levels that code (1-11) selects; code 0 and
// every other code leave the value unchanged.
[[nodiscard]] std::uint8_t quantize_channel(std::uint8_t value, std::int16_t code);

}  // namespace tavelin
