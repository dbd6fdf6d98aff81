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


// How a run ends when it cannot finish: memory, standard output, the final renames.
inline constexpr std::string_view not_enough_memory = "Not enough memory!\n";
inline constexpr std::string_view output_file_error = "%s Output File error!\n";
inline constexpr std::string_view standard_output_failed = "tavelin: cannot write to standard output\n";

}  // namespace tavelin::msg

namespace tavelin {

// The pattern with its %s replaced by argument (or unchanged when it has none).
std::string format_message(std::string_view pattern, std::string_view argument = {});

}  // namespace tavelin
