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

// The optimised conversions (--mode, --dither).
inline constexpr std::string_view optimised_3200_created = "Optimised Mode3200 %s created.\n";
inline constexpr std::string_view optimised_shr_created = "Optimised SHR Mode320 %s created.\n";
inline constexpr std::string_view optimised_640_created = "Optimised SHR Mode640 %s created.\n";
inline constexpr std::string_view optimised_done = "%s successfully processed.\n";
inline constexpr std::string_view optimised_input_error = "%s Input File error! (or BMP does not exist)\n";
inline constexpr std::string_view optimised_not_24_bit = "%s: --mode needs a 24-bit picture\n";
inline constexpr std::string_view optimised_bad_size =
    "%s: --mode needs a size of 320 x 200, 320 x 400, 640 x 200 or 640 x 400\n";
inline constexpr std::string_view optimised_output_error = "%s Output File error!\n";
inline constexpr std::string_view dither_needs_mode = "Option %s needs --mode (try --help)\n";

// The quality tool.
inline constexpr std::string_view quality_usage =
    "Usage is: tavelin-quality SOURCE OUTPUT\n"
    "SOURCE: the picture converted (a 24-bit BMP); OUTPUT: a screen or 3200-colour file made from it.\n"
    "Prints the mean CIEDE2000 after a blur of sigma 1 in linear light, the plain mean CIEDE2000\n"
    "and the SSIM of the luminance.\n";
inline constexpr std::string_view quality_bad_source = "Cannot read %s as a 24-bit BMP of a screen size\n";
inline constexpr std::string_view quality_bad_output =
    "%s is neither a screen (32768 bytes) nor a 3200-colour file (38400 bytes)\n";
inline constexpr std::string_view quality_size_mismatch = "The source and %s do not show the same size\n";
inline constexpr std::string_view quality_blurred = "blurred dE2000 %s\n";
inline constexpr std::string_view quality_plain = "plain dE2000   %s\n";
inline constexpr std::string_view quality_ssim = "SSIM luma      %s\n";

// The quality benchmark.
inline constexpr std::string_view bench_no_pictures = "No 24-bit BMP pictures in %s\n";
inline constexpr std::string_view bench_table_head =
    "| picture | mode | dither | blurred dE2000 | plain dE2000 | SSIM | ms |\n|---|---|---|---|---|---|---|\n";
inline constexpr std::string_view bench_summary_head =
    "\n| mode | dither | mean blurred dE2000 | worst picture | slowest ms | pictures worse than the cascade |\n"
    "|---|---|---|---|---|---|\n";

}  // namespace tavelin::msg

namespace tavelin {

// The pattern with its %s replaced by argument (or unchanged when it has none).
std::string format_message(std::string_view pattern, std::string_view argument = {});

}  // namespace tavelin
