// The lines of --help: an option's forms in the first column, what it does
// beside them, wrapped so that no line is wider than a terminal's 80 columns.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tavelin {

inline constexpr std::size_t help_width = 80;

// "  forms   text", the text starting at `column` (or three spaces after forms
// longer than that) and wrapped at spaces, its further lines indented to the
// column; a newline after each line.
[[nodiscard]] std::string help_entry(std::string_view forms, std::string_view text, std::size_t column);

}  // namespace tavelin
