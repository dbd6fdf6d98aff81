#include "convert/palette320/color_marks.h"

#include <cstring>

namespace tavelin {

bool ColorMarks::list(std::uint8_t* out, std::size_t room, std::size_t& count) const {
    // A line holds few colours: 32 marks at a time are passed over while none
    // is set.
    constexpr std::size_t word = sizeof(std::uint64_t);
    constexpr std::size_t step = 4 * word;
    static_assert(std::tuple_size_v<decltype(held_)> % step == 0);
    count = 0;
    for (std::size_t at = 0; at < held_.size(); at += step) {
        std::uint64_t words[4];
        std::memcpy(words, held_.data() + at, step);
        if ((words[0] | words[1] | words[2] | words[3]) == 0) continue;
        for (std::size_t w = 0; w < 4; ++w) {
            if (words[w] == 0) continue;
            for (std::size_t c = at + w * word; c < at + (w + 1) * word; ++c) {
                if (held_[c] == 0) continue;
                if (count == room) return false;
                out[count++] = static_cast<std::uint8_t>(c);
            }
        }
    }
    return true;
}

}  // namespace tavelin
