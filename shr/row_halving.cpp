#include "shr/row_halving.h"

#include <bit>
#include <cstring>

namespace tavelin {

namespace {

// The even bytes of eight little-endian bytes, as four bytes in the low half.
std::uint64_t even_bytes(std::uint64_t v) {
    v &= 0x00FF00FF00FF00FFull;
    v = (v | v >> 8) & 0x0000FFFF0000FFFFull;
    return (v | v >> 16) & 0x00000000FFFFFFFFull;
}

}  // namespace

// Both loops work upwards from the start, so each output byte is written only
// after the input bytes it comes from have been read.
void halve_nibble_row(std::uint8_t* row) {
    if constexpr (std::endian::native == std::endian::little) {
        // Each pair of bytes (one 16-bit lane) keeps the high nibble of its
        // first byte above the high nibble of its second, in its low byte;
        // sixteen bytes then give eight output bytes in one store.
        const auto pair_nibbles = [](std::uint64_t v) {
            return (v & 0x00F000F000F000F0ull) | (v >> 12 & 0x000F000F000F000Full);
        };
        for (std::size_t i = 0; i < 160; i += 8) {
            std::uint64_t low = 0, high = 0;
            std::memcpy(&low, row + 2 * i, 8);
            std::memcpy(&high, row + 2 * i + 8, 8);
            const std::uint64_t out = even_bytes(pair_nibbles(low)) | even_bytes(pair_nibbles(high)) << 32;
            std::memcpy(row + i, &out, 8);
        }
    } else {
        for (int j = 0; j < 160; ++j) row[j] = static_cast<std::uint8_t>((row[2 * j] & 0xF0) | (row[2 * j + 1] >> 4));
    }
}

void halve_byte_row(std::uint8_t* row) {
    if constexpr (std::endian::native == std::endian::little) {
        // Sixteen bytes read as two words give eight output bytes in one
        // store; the store ends before the next words begin.
        for (std::size_t i = 0; i < 320; i += 8) {
            std::uint64_t low = 0, high = 0;
            std::memcpy(&low, row + 2 * i, 8);
            std::memcpy(&high, row + 2 * i + 8, 8);
            const std::uint64_t out = even_bytes(low) | even_bytes(high) << 32;
            std::memcpy(row + i, &out, 8);
        }
    } else {
        for (int i = 0; i < 320; ++i) row[i] = row[2 * i];
    }
}

}  // namespace tavelin
