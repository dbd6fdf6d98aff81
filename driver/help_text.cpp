#include "driver/help_text.h"

#include <algorithm>

namespace tavelin {

std::string help_entry(std::string_view forms, std::string_view text, std::size_t column) {
    std::string line = "  " + std::string(forms);
    line.resize(std::max(line.size() + 3, column), ' ');
    const std::size_t indent = line.size();
    std::string entry;
    bool line_has_words = false;
    while (!text.empty()) {
        const std::size_t word_end = std::min(text.find(' '), text.size());
        const std::string_view word = text.substr(0, word_end);
        const std::size_t needed = line.size() + (line_has_words ? 1 : 0) + word.size();
        if (line_has_words && needed > help_width) {
            entry += line + "\n";
            line.assign(indent, ' ');
            line_has_words = false;
        }
        if (line_has_words) line += ' ';
        line += word;
        line_has_words = true;
        text.remove_prefix(std::min(word_end + 1, text.size()));
    }
    return entry + line + "\n";
}

}  // namespace tavelin
