#include "driver/argument_warnings.h"

#include <filesystem>
#include <system_error>

#include "core/file_path.h"
#include "core/messages.h"
#include "driver/long_options.h"
#include "driver/options.h"
#include "read/format_detection.h"

namespace tavelin {

namespace {

bool is_existing_file(const std::string& name) {
    std::error_code error;
    return std::filesystem::is_regular_file(file_path(name), error);
}

bool exists(const std::string& name) {
    std::error_code error;
    return std::filesystem::exists(file_path(name), error);
}

void warn_about_letter(const std::string& word, std::ostream& err) {
    const std::string form = option_form(word);
    const std::string meant = long_option_meant(word);
    if (form.empty()) {
        if (!meant.empty()) err << format_message(msg::warn_not_an_option_meant, word, meant);
        else if (is_existing_file(word)) err << format_message(msg::warn_file_not_an_option, word);
        else err << format_message(msg::warn_not_an_option, word);
    } else if (!meant.empty()) {
        err << format_message(msg::warn_option_meant, {word, form, meant});
    } else if (is_existing_file(word)) {
        err << format_message(msg::warn_file_taken_as_option, word, form);
    }
}

}  // namespace

// Option letters follow a BMP (or a name the extension rule makes one); a picture
// of another format never took them, so after it every existing file is a name,
// whatever letter it starts with (tavelin beach.jpg sunset.jpg).
bool letters_may_follow(const std::string& first_name) {
    const PictureFormat format = detect_file_format(first_name);
    return format == PictureFormat::unknown || format == PictureFormat::bmp;
}

bool names_make_batch(const std::vector<std::string>& arguments) {
    if (arguments.size() < 2) return false;
    const bool letters = letters_may_follow(arguments[0]);
    for (std::size_t i = 1; i < arguments.size(); ++i)
        if ((letters && !option_form(arguments[i]).empty()) || !is_existing_file(arguments[i])) return false;
    return true;
}

void warn_about_option_letters(const std::vector<std::string>& arguments, std::ostream& err) {
    for (std::size_t i = 1; i < arguments.size(); ++i) warn_about_letter(arguments[i], err);
}

void warn_about_batch_names(const std::vector<std::string>& names, std::ostream& err) {
    for (const std::string& name : names) {
        if (name.size() <= 2 || name.compare(0, 2, "--") != 0 || exists(name)) continue;
        const std::string meant = long_option_meant(name);
        if (!meant.empty()) err << format_message(msg::warn_long_option_after_separator, name);
    }
}

}  // namespace tavelin
