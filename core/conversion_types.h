// Settings record and stage results shared by the driver and every stage.
#pragma once

#include <array>
#include <cstdint>

namespace tavelin {

// Level codes for red, green and blue (see color/quantize.h).
using ChannelCodes = std::array<std::int16_t, 3>;
enum Channel : std::size_t { red = 0, green = 1, blue = 2 };

// How the grey stage converts (G, G4): not at all, to a 320-mode grey
// screen, or dithered in 640 mode.
enum class GreyscaleMode : std::uint8_t { none, grey, grey_dither_640 };
// How a 3200-colour line's pixel finds its palette entry once the line's
// colours are chosen (QT, QC, QB).
enum class MatchMethod : std::uint8_t { none, brightness, levels, previous_pixel };
// What the 3200-colour stage merges before it converts (M2, M3, M4): pairs of
// pixels, pairs of lines, or both.
enum class MergeMode : std::uint8_t { none, pixel_pairs, line_pairs, both };
// Where the cascade begins: the mono stage, or straight at the 3200-colour
// stage (the option 3200).
enum class FirstStage : std::uint8_t { mono, mode3200 };

// What the option letters asked for. The driver and the option parser fill it
// in before the cascade starts, and no stage changes it: what a picture's
// size rules out (half screens of a 200-line picture, merging a picture of
// the wrong size) each stage decides for itself. A default-made one holds no
// letter's setting.
struct ConversionSettings {
    char grey_tint = 0;         // R, G, B, C, M, Y, W or 0 for none
    bool half_screens = false;  // S: 400-line pictures become 4HT/4HB half screens
    GreyscaleMode greyscale = GreyscaleMode::none;
    bool skip_greyscale = false;  // G0, 3200: the 3200-colour stage ends the cascade
    FirstStage first_stage = FirstStage::mono;
    bool keep_temp_256 = false;  // 256: the temporary 256-colour picture stays
    ChannelCodes mode640_threshold{};
    bool mode640_source_colors = false;
    ChannelCodes mode320_threshold{};
    bool mode320_source_colors = false;
    ChannelCodes mode3200_threshold{};
    std::int16_t mode3200_threshold_all = 0;
    bool mode3200_black_clamp = false;
    bool mode3200_white_clamp = false;
    bool mode3200_quantize = false;
    MatchMethod mode3200_match = MatchMethod::none;
    bool mode3200_source_colors = false;
    MergeMode mode3200_merge = MergeMode::none;
    bool ega_snap = false;  // E: snap tables and true-colour pixels to the 64 EGA colours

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
    result_no_3200_size = -5,
};

}  // namespace tavelin
