// Bytes of a picture file in memory, handed to a library's read callback a
// piece at a time.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace tavelin {

struct MemorySource {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;

    [[nodiscard]] std::size_t left() const { return size - at; }
    // Copies up to length bytes to out and moves on; returns how many it copied.
    std::size_t take(void* out, std::size_t length) {
        const std::size_t n = std::min(length, left());
        std::memcpy(out, data + at, n);
        at += n;
        return n;
    }
};

}  // namespace tavelin
