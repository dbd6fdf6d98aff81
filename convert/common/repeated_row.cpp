#include "convert/common/repeated_row.h"

#include <cstring>

namespace tavelin {

bool RepeatedRow::repeats(const std::uint8_t* row, std::size_t length) {
    if (length == 0 || length > capacity) {
        length_ = 0;
        return false;
    }
    if (length == length_ && std::memcmp(last_.data(), row, length) == 0) return true;
    std::memcpy(last_.data(), row, length);
    length_ = length;
    return false;
}

bool PackedLines::repeats(const std::uint8_t* row, std::size_t length, std::uint8_t palette) {
    const bool same_row = row_.repeats(row, length);
    repeated_ = same_row && palette == palette_;
    palette_ = palette;
    return repeated_;
}

void PackedLines::put(const std::uint8_t* packed, Plane& plane, int line) {
    if (!repeated_) std::memcpy(line_.data(), packed, screen_line_bytes);
    std::memcpy(plane.data() + static_cast<std::size_t>(line) * screen_line_bytes, line_.data(), screen_line_bytes);
}

}  // namespace tavelin
