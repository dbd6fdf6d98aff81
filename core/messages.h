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


// Any picture in: reading other formats, fitting, output folder, batch runs.
// A picture that cannot be read is reported as picture_unreadable followed by
// one of the reasons and a newline.
inline constexpr std::string_view picture_unreadable = "%s cannot be read: ";
inline constexpr std::string_view reason_no_file = "the file does not exist or cannot be opened";
inline constexpr std::string_view reason_unknown_format = "it is not a PNG, JPEG, GIF or BMP picture";
inline constexpr std::string_view reason_damaged_png = "damaged or truncated PNG (%s)";
inline constexpr std::string_view reason_damaged_jpeg = "damaged or truncated JPEG (%s)";
inline constexpr std::string_view reason_damaged_gif = "damaged or truncated GIF (%s)";
inline constexpr std::string_view reason_damaged_bmp = "damaged or truncated BMP (%s)";
inline constexpr std::string_view reason_unsupported_bmp = "a kind of BMP that is not read (%s)";
inline constexpr std::string_view reason_too_large =
    "it declares %s pixels, more than the limit of 16384 on a side and 64 Mi pixels in all";
inline constexpr std::string_view reason_file_too_large = "the file is larger than 512 MiB";
inline constexpr std::string_view reason_no_memory = "not enough memory";
inline constexpr std::string_view fitted_output_error = "%s Output File error!\n";
inline constexpr std::string_view output_folder_error =
    "%s Output folder error! (it must exist and be writable)\n";
inline constexpr std::string_view batch_progress_done = "%s converted.\n";
inline constexpr std::string_view batch_progress_failed = "%s failed.\n";
inline constexpr std::string_view batch_same_outputs =
    "%s would write the same files as an earlier picture of the batch; skipped.\n";
inline constexpr std::string_view not_enough_memory = "Not enough memory!\n";
inline constexpr std::string_view any_picture_help =
    "\n"
    "Any picture:  TAVELIN photo.jpg [options]... [--long options]...\n"
    "  PNG, JPEG and GIF pictures (recognised by their content) and BMPs of any size\n"
    "  are fitted to a screen; the outputs are named after the input without its last\n"
    "  extension (photo.jpg gives photo.SHR...). BMPs of a screen size keep their route.\n"
    "  --size=WxH          screen of 320x200 (default), 320x400, 640x200 or 640x400;\n"
    "                      a BMP of another size or kind is fitted only with --size or --fit\n"
    "  --fit=MODE          contain (whole picture, bars; default), cover (fills, cuts\n"
    "                      the edges) or stretch\n"
    "  --background=RRGGBB colour of the bars and under transparent pixels (000000)\n"
    "  --output-dir=DIR    write the outputs into DIR (it must exist)\n"
    "Batch:        TAVELIN [options]... [--long options]... -- NAME...\n"
    "  Every name after a bare -- is converted as if alone with the options before it;\n"
    "  one line tells how each picture went; the exit status is 1 if any failed.\n"
    "  --jobs=N            convert N pictures at once (1 to 64; default 1)\n";

}  // namespace tavelin::msg

namespace tavelin {

// The pattern with its %s replaced by argument (or unchanged when it has none).
std::string format_message(std::string_view pattern, std::string_view argument = {});

}  // namespace tavelin
