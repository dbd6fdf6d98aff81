#include "convert/common/quantized_palette.h"

#include <array>

#include "color/quantize.h"

namespace tavelin {

void build_quantized_palette(IndexColors& colors, const ChannelCodes& codes) {
    colors.quantized = colors.source;
    for (std::size_t i = 0; i < 256; ++i) {
        std::uint8_t* q = &colors.quantized[4 * i];
        const std::uint8_t* b = &colors.source[4 * i];
        q[0] = quantize_channel(b[0], codes[blue]) >> 4;
        q[1] = quantize_channel(b[1], codes[green]) >> 4;
        q[2] = quantize_channel(b[2], codes[red]) >> 4;
    }
    // Colours that threshold alike are one colour: every index stands for the
    // first of its kind. Levels are 4-bit, so a 4096-slot table keyed by the
    // colour remembers the first index of each kind.
    constexpr std::uint16_t unseen = 0xFFFF;
    std::array<std::uint16_t, 4096> first_of_kind;
    first_of_kind.fill(unseen);
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint8_t* qi = &colors.quantized[4 * i];
        std::uint16_t& first =
            first_of_kind[static_cast<std::size_t>((qi[0] & 15) << 8 | (qi[1] & 15) << 4 | (qi[2] & 15))];
        if (first == unseen) first = static_cast<std::uint16_t>(i);
        colors.canonical[i] = static_cast<std::uint8_t>(first);
    }
}

}  // namespace tavelin
