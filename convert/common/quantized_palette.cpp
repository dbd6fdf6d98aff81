#include "convert/common/quantized_palette.h"

#include "color/quantize.h"

namespace tavelin {

void build_quantized_palette(ConversionRun& run, const ChannelCodes& codes) {
    run.quantized_palette = run.bmp_palette;
    for (std::size_t i = 0; i < 256; ++i) {
        std::uint8_t* q = &run.quantized_palette[4 * i];
        const std::uint8_t* b = &run.bmp_palette[4 * i];
        q[0] = quantize_channel(b[0], codes[blue]) >> 4;
        q[1] = quantize_channel(b[1], codes[green]) >> 4;
        q[2] = quantize_channel(b[2], codes[red]) >> 4;
    }
    // Colours that threshold alike are one colour: every index stands for the first of its kind.
    for (std::size_t i = 0; i < 256; ++i) {
        const std::uint8_t* qi = &run.quantized_palette[4 * i];
        std::size_t j = 0;
        while (run.quantized_palette[4 * j] != qi[0] || run.quantized_palette[4 * j + 1] != qi[1] ||
               run.quantized_palette[4 * j + 2] != qi[2])
            ++j;
        run.canonical_color[i] = static_cast<std::uint8_t>(j);
    }
}

}  // namespace tavelin
