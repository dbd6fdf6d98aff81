#include "driver/option_number.h"

namespace tavelin {

namespace {

bool is_c_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool is_digit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::int16_t leading_number(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && is_c_space(text[pos])) ++pos;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    // Unsigned 16-bit arithmetic wraps by definition, which is exactly the
    // two's-complement truncation wanted.
    std::uint16_t value = 0;
    for (; pos < text.size() && is_digit(text[pos]); ++pos)
        value = static_cast<std::uint16_t>(value * 10u + static_cast<unsigned>(text[pos] - '0'));
    if (negative) value = static_cast<std::uint16_t>(0u - value);
    return static_cast<std::int16_t>(value);
}

}  // namespace tavelin
