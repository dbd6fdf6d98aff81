// Which of the 256 canonical colours a 320-mode line holds.
//
// A pixel marks its colour with a plain byte store. A set of bits would need
// a load, an or and a store for each pixel, and along a run of one colour
// every one of those waits for the store before it; stores alone never wait.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace tavelin {

class ColorMarks {
public:
    void mark(std::uint8_t colour) { held_[colour] = 1; }

    // Writes the marked colours in ascending order to out, which has room for
    // `room`; false, with out holding the first `room`, when there are more.
    // count receives how many were written.
    [[nodiscard]] bool list(std::uint8_t* out, std::size_t room, std::size_t& count) const;

private:
    std::array<std::uint8_t, 256> held_{};
};

}  // namespace tavelin
