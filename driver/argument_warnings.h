// Nothing the user typed is dropped without a word. The grammar reads every
// argument after the input name as option letters and ignores those that
// match no option; those, and words that look like long options or like
// pictures to convert, get one warning each on standard error. What the
// grammar does with them, and standard output, are left exactly as they are.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace tavelin {

// "tavelin a.jpg b.jpg c.jpg": every argument after the first is an existing
// file and none is an option of the grammar, so the user meant them all as
// pictures; they are converted as a batch, as after "--".
[[nodiscard]] bool names_make_batch(const std::vector<std::string>& arguments);

// arguments: the input name, then the option letters.
void warn_about_option_letters(const std::vector<std::string>& arguments, std::ostream& err);

// names: the names of a batch, after its "--".
void warn_about_batch_names(const std::vector<std::string>& names, std::ostream& err);

}  // namespace tavelin
