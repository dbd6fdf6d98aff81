#include "convert/common/color_marks.h"

#include <cstring>

namespace tavelin {

bool ColorMarks::list(std::uint8_t* out, std::size_t room, std::size_t& count) const {
    // A line holds few colours: eight marks at a time are passed over while
    // none is set.
    constexpr std::size_t step = sizeof(std::uint64_t);
    count = 0;
    for (std::size_t at = 0; at < held_.size(); at += step) {
        std::uint64_t eight;
        std::memcpy(&eight, held_.data() + at, step);
        if (eight == 0) continue;
        for (std::size_t c = at; c < at + step; ++c) {
            if (held_[c] == 0) continue;
            if (count == room) return false;
            out[count++] = static_cast<std::uint8_t>(c);
        }
    }
    return true;
}

}  // namespace tavelin
