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

// Viewer and PNG previews: reading Super Hi-Res files back, writing PNG pictures.
// The patterns about a file take its name.
inline constexpr std::string_view picture_unreadable = "%s cannot be read\n";
inline constexpr std::string_view picture_unknown_kind =
    "%s is not a picture tavelin-view can show: expected a 32768-byte screen, a 38400-byte "
    "3200-colour file, a packed screen ($C0/$0001), a $C0/$0002 picture with a MAIN block, "
    "or a 24-bit .dib or 8-bit .256 BMP\n";
inline constexpr std::string_view picture_screen_size = "%s is not a screen file: expected exactly 32768 bytes\n";
inline constexpr std::string_view picture_3200_size =
    "%s is not a 3200-colour file: expected exactly 38400 bytes\n";
inline constexpr std::string_view packed_runs_past_end =
    "%s is a damaged packed screen ($C0/$0001): its packed data runs past its end\n";
inline constexpr std::string_view packed_wrong_size =
    "%s is a damaged packed screen ($C0/$0001): expected it to unpack to exactly 32768 bytes\n";
inline constexpr std::string_view apf_no_main =
    "%s is a damaged $C0/$0002 picture: expected a block list with a MAIN block\n";
inline constexpr std::string_view apf_main_damaged =
    "%s is a damaged $C0/$0002 picture: its MAIN block is cut short or holds impossible sizes\n";
inline constexpr std::string_view apf_line_damaged =
    "%s is a damaged $C0/$0002 picture: a packed line runs past its end or overflows its line\n";
inline constexpr std::string_view apf_palette_missing =
    "%s is a damaged $C0/$0002 picture: a line names a colour table the file does not hold\n";
inline constexpr std::string_view bmp_not_preview =
    "%s is not a preview picture: expected an uncompressed 24-bit or 8-bit BMP\n";
inline constexpr std::string_view bmp_rows_cut = "%s is a damaged BMP: its pixel rows run past the end of the file\n";
inline constexpr std::string_view pair_size_mismatch =
    "%s and its partner cannot make one picture: their sizes do not match\n";
inline constexpr std::string_view png_write_failed = "PNG picture %s could not be written\n";
inline constexpr std::string_view png_created = "PNG picture %s created.\n";
inline constexpr std::string_view preview_created = "PNG Preview %s created.\n";
inline constexpr std::string_view preview_nothing_to_show = "No picture of this run can be shown in %s\n";
inline constexpr std::string_view view_usage =
    "Usage is: tavelin-view FILE... [--output=out.png] [--scale=N] [--aspect] [--sheet]\n";
inline constexpr std::string_view view_needs_sheet =
    "Several pictures and one %s: add --sheet, or leave out --output to get a PNG for each\n";
inline constexpr std::string_view view_picture_too_large = "The picture for %s would be too large to write\n";

}  // namespace tavelin::msg

namespace tavelin {

// The pattern with its %s replaced by argument (or unchanged when it has none).
std::string format_message(std::string_view pattern, std::string_view argument = {});

}  // namespace tavelin
