// Every text the program prints, in one catalogue. A pattern holds at most one
// %s; patterns that make a whole line end in their own newline.
#pragma once

#include <string>
#include <string_view>

namespace tavelin::msg {

// Options and usage.
inline constexpr std::string_view unknown_long_option = "Unknown option %s (try --help)\n";
inline constexpr std::string_view long_option_needs_value = "Option %s needs a value (try --help)\n";
inline constexpr std::string_view long_option_bad_value = "Option %s has a value it cannot take (try --help)\n";


// Help (--help, -h) and version (--version). The long options' lines come from
// their table in driver/long_options.cpp, each with its text below.
inline constexpr std::string_view help_usage =
    "Usage:   tavelin picture.bmp [options]...\n"
    "         tavelin              (asks for the picture's name)\n"
    "Converts a 2-, 16-, 256-colour or 24-bit BMP of 320 x 200, 320 x 400, 640 x 200 or 640 x 400\n"
    "pixels into Apple IIgs Super Hi-Res files written beside it, under its base name.\n"
    "\n"
    "Options follow the name. Letters go in either case, with or without a leading -;\n"
    "a later option overrides an earlier one. n is a level code from 4 to 10.\n";
inline constexpr std::string_view help_letter_options[] = {
    "  S              400-line pictures become two half screens (4HT, 4HB); also QA",
    "  E              snap colour tables and true-colour pixels to the 64 EGA colours",
    "  G, G8          greyscale screen; a tint letter R, G, B, C, M, Y or W may follow (GR, G8Y)",
    "  G4             dithered grey in 640 mode; with a tint: G4R, GR4",
    "  G0             no greyscale output",
    "  3200           3200-colour output at once (with QA), no greyscale",
    "  256            keep the temporary 256-colour BMP made from a 24-bit picture",
    "  A n, A0        every threshold to n (A0: all off)",
    "  TR n, TG n, TB n, TA n   threshold of red, green, blue or all channels",
    "  T0             red, green and blue thresholds off",
    "  Q              quantize the 3200-colour palettes",
    "  Q0             no quantizing, thresholds or own colours",
    "  QT, QC, QB     quantize, matching by brightness, by levels or by the previous pixel (QTO: own colours)",
    "  QO             quantize, with the picture's own colours",
    "  QA             quantize, thresholds 6, level matching, own colours",
    "  B, W, BW       clamp near-black, near-white or both in 3200-colour palettes",
    "  B0, W0, BW0    no clamping of near-black, near-white or both",
    "  M2, M3, M4     merge pixel pairs, line pairs or both of 640 x 400 24-bit pictures",
    "  MA, MA3, MA4   the same merges (MA: pixel pairs) with QA and 640-mode thresholds 3",
    "  O, O0          write the picture's own colours, or the thresholded ones",
};
inline constexpr std::string_view help_long_options_heading = "Long options (before or after the name):\n";
inline constexpr std::string_view help_closing =
    "\nExit status: 0 when the picture was converted, 1 otherwise. Manual: man tavelin\n";
inline constexpr std::string_view help_option_help = "print this list and exit (so does -h as the first argument)";
inline constexpr std::string_view help_option_version = "print the version and exit";

}  // namespace tavelin::msg

namespace tavelin {

// The pattern with its %s replaced by argument (or unchanged when it has none).
std::string format_message(std::string_view pattern, std::string_view argument = {});

}  // namespace tavelin
