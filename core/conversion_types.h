// Settings record and stage results shared by the driver and every stage.
#pragma once

#include <array>
#include <cstdint>

namespace tavelin {

// Level codes for red, green and blue (see color/quantize.h).
using ChannelCodes = std::array<std::int16_t, 3>;
enum Channel : std::size_t { red = 0, green = 1, blue = 2 };

// Every field starts at 0; the driver and the option parser fill it in.
struct ConversionSettings {
    char grey_tint = 0;                  // R, G, B, C, M, Y, W or 0 for none
    std::int16_t split_output = 0;       // 1: 400-line pictures become 4HT/4HB half screens
    std::int16_t greyscale_mode = 0;     // 0 none, 8 greyscale, 4 grey dither in 640 mode
    std::int16_t skip_greyscale = 0;     // 1: the 3200-colour stage ends the cascade
    ChannelCodes mode640_threshold{};
    std::int16_t mode640_source_colors = 0;
    ChannelCodes mode320_threshold{};
    std::int16_t mode320_source_colors = 0;
    ChannelCodes brooks_threshold{};
    std::int16_t brooks_threshold_all = 0;
    std::int16_t brooks_black_clamp = 0;
    std::int16_t brooks_white_clamp = 0;
    std::int16_t brooks_quantize = 0;
    std::int16_t brooks_match_method = 0;
    std::int16_t brooks_source_colors = 0;
    std::int16_t brooks_merge = 0;       // 0 none, 2, 3 or 4
    std::int16_t ega_snap = 0;           // 1: snap tables and true-colour pixels to the 64 EGA colours

    bool operator==(const ConversionSettings&) const = default;
};

// The defaults used when the input name is given alone (or with 256 alone).
void set_plain_defaults(ConversionSettings& settings);

enum class ConversionResult : std::int16_t {
    result_ok = 0,
    result_input_error = -1,
    result_output_error = -2,
    result_not_applicable = -3,
    result_bad_size = -4,
    result_no_brooks_size = -5,
};

}  // namespace tavelin
