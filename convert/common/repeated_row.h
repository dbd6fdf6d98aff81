// A row equal to the row before it gives what that row gave: the same colour
// list, the same packed line. Pictures of few colours (drawings, screenshots,
// pictures scaled up by whole steps) repeat whole rows, and one compare of the
// raw bytes costs less than any pass over their pixels.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "core/conversion_run.h"
#include "core/screen_layout.h"

namespace tavelin {

class RepeatedRow {
public:
    // True when row holds the same `length` bytes as the row last given;
    // otherwise remembers it for the next call. Rows longer than the run's row
    // buffer never repeat.
    [[nodiscard]] bool repeats(const std::uint8_t* row, std::size_t length);

    // Forgets the row, so that the next one is taken as new.
    void forget() { length_ = 0; }

private:
    static constexpr std::size_t capacity = row_buffer_bytes;
    std::array<std::uint8_t, capacity> last_;  // the first length_ bytes are the row
    std::size_t length_ = 0;
};

// Screen lines packed from rows through palettes: a row equal to the row
// packed last, through the same palette, packs to the same line again.
class PackedLines {
public:
    // True when the row and palette repeat the last ones given; the row then
    // need not be packed, put() writes the line packed before.
    [[nodiscard]] bool repeats(const std::uint8_t* row, std::size_t length, std::uint8_t palette);

    // Writes the packed line (the 160 bytes at packed, or the line packed
    // before when the last row repeated) into line 0-199 of the plane.
    void put(const std::uint8_t* packed, Plane& plane, int line);

private:
    RepeatedRow row_;
    std::uint8_t palette_ = 0;
    bool repeated_ = false;
    std::array<std::uint8_t, screen_line_bytes> line_;  // the line packed last
};

}  // namespace tavelin
