#include "driver/input_problem.h"

#include <filesystem>
#include <system_error>

#include "core/file_path.h"
#include "core/messages.h"
#include "read/format_detection.h"

namespace tavelin {

namespace {

namespace fs = std::filesystem;

fs::file_type type_of(const std::string& name) {
    std::error_code error;
    return fs::status(file_path(name), error).type();
}

}  // namespace

InputProblem input_problem(const std::string& typed, const std::string& input_path, bool bmp_route) {
    const fs::file_type input = type_of(input_path);
    if (input == fs::file_type::directory) return {format_message(msg::input_is_folder, input_path), bmp_route};
    if (input != fs::file_type::not_found && input != fs::file_type::none) return {};
    // The rule's name is not there: what the typed name is, if anything.
    const fs::file_type named = typed == input_path ? input : type_of(typed);
    if (named == fs::file_type::directory) return {format_message(msg::input_is_folder, typed), false};
    if (named == fs::file_type::not_found || named == fs::file_type::none)
        return {format_message(msg::input_missing, typed), bmp_route};
    // A picture of a known format takes the route of other pictures; a BMP
    // that the name rule does not find ("pic.dat") is left to the cascade.
    if (detect_file_format(typed) == PictureFormat::unknown)
        return {format_message(msg::input_not_a_picture, typed), false};
    return {};
}

}  // namespace tavelin
