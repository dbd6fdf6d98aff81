#include "driver/input_name.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/file_path.h"

namespace tavelin {

namespace {

char ascii_lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool equal_ignoring_case(const std::string& a, const std::string& b) {
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return ascii_lower(x) == ascii_lower(y); });
}

}  // namespace

void read_typed_name_if_only_case_differs(FileNames& names, const std::string& typed) {
    if (typed == names.input_path || !equal_ignoring_case(typed, names.input_path)) return;
    std::error_code error;
    if (std::filesystem::exists(file_path(names.input_path), error) ||
        !std::filesystem::is_regular_file(file_path(typed), error))
        return;
    names.input_path = typed;
    names.saved_input_path = typed;
}

}  // namespace tavelin
