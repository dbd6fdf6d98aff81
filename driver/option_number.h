// The number that follows an option letter.
#pragma once

#include <cstdint>
#include <string_view>

namespace tavelin {

// Reads a decimal number the way the C library's atoi does: leading white
// space, an optional sign, then digits; 0 when no digit follows. The value is
// wrapped to 16 bits two's complement, so 262400 reads as 256 and 40000 as
// -25536. Never overflows, however long the digit run.
[[nodiscard]] std::int16_t leading_number(std::string_view text);

}  // namespace tavelin
