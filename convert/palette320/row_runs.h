// Rows of 320 colour indices taken eight at a time. Pictures of few colours
// draw runs of one index, and eight indices that all repeat the index before
// them add nothing: one compare of a word passes them.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tavelin {

inline constexpr std::size_t row_indices = 320;
inline constexpr std::size_t run_step = sizeof(std::uint64_t);
static_assert(row_indices % run_step == 0);

// A word of eight copies of the index.
inline std::uint64_t eight_times(std::uint8_t index) { return std::uint64_t{index} * 0x0101010101010101u; }

// Calls mark(index) for the indices of the row, at least once for each index
// it holds, in no particular order.
template <typename Mark>
void mark_row_indices(const std::uint8_t* row, Mark&& mark) {
    std::uint64_t repeated = ~eight_times(row[0]);  // the first eight are never passed
    for (std::size_t x = 0; x < row_indices; x += run_step) {
        std::uint64_t eight = 0;
        std::memcpy(&eight, row + x, run_step);
        if (eight == repeated) continue;
        repeated = eight_times(row[x + run_step - 1]);
        // Which byte is which does not matter: every one of them is marked.
        for (std::size_t k = 0; k < run_step; ++k, eight >>= 8) mark(static_cast<std::uint8_t>(eight & 0xFF));
    }
}

// Packs the row in place into 160 bytes of two 4-bit values, left pixel high,
// each index taken through value_of. Eight indices are read before their
// four bytes are written; eight that repeat the index before them give its
// byte of two equal values again.
template <typename Table>
void pack_row_pairs(std::uint8_t* row, const Table& value_of) {
    std::uint64_t repeated = ~eight_times(row[0]);
    std::uint8_t run_byte = 0;
    for (std::size_t x = 0; x < row_indices; x += run_step) {
        std::uint8_t* out = row + x / 2;
        std::array<std::uint8_t, run_step> eight{};
        std::memcpy(eight.data(), row + x, run_step);
        std::uint64_t word = 0;
        std::memcpy(&word, eight.data(), run_step);
        if (word == repeated) {
            std::memset(out, run_byte, run_step / 2);
            continue;
        }
        for (std::size_t k = 0; k < run_step; k += 2)
            out[k / 2] = static_cast<std::uint8_t>((value_of[eight[k]] << 4) | value_of[eight[k + 1]]);
        repeated = eight_times(eight[run_step - 1]);
        run_byte = static_cast<std::uint8_t>(value_of[eight[run_step - 1]] * 0x11);
    }
}

}  // namespace tavelin
