#include "driver/long_options.h"

#include <array>
#include <optional>
#include <string_view>
#include <utility>

#include "core/messages.h"

namespace tavelin {

namespace {

enum class Value { none, required };

// Applies the option's value; false when the value cannot be taken.
using Apply = bool (*)(ToolOptions&, std::string_view value);

struct LongOption {
    std::string_view name;
    Value value;
    Apply apply;
};

bool apply_mode(ToolOptions& o, std::string_view value) {
    if (value == "3200") o.mode = PictureMode::mode3200;
    else if (value == "shr") o.mode = PictureMode::shr;
    else if (value == "640") o.mode = PictureMode::mode640;
    else return false;
    return true;
}

bool apply_dither(ToolOptions& o, std::string_view value) {
    constexpr std::pair<std::string_view, DitherChoice> names[] = {{"fs", DitherChoice::fs},
                                                                   {"sierra", DitherChoice::sierra},
                                                                   {"atkinson", DitherChoice::atkinson},
                                                                   {"ordered", DitherChoice::ordered},
                                                                   {"none", DitherChoice::none}};
    for (const auto& [name, choice] : names)
        if (value == name) {
            o.dither = choice;
            return true;
        }
    return false;
}

// One row per long option; --help prints them, so keep them in the order a user reads.
constexpr std::array long_option_table{
    LongOption{"help", Value::none, [](ToolOptions& o, std::string_view) { return o.help = true; }},
    LongOption{"version", Value::none, [](ToolOptions& o, std::string_view) { return o.version = true; }},
    LongOption{"mode", Value::required, apply_mode},
    LongOption{"dither", Value::required, apply_dither},
};

const LongOption* find_option(std::string_view name) {
    for (const auto& option : long_option_table)
        if (option.name == name) return &option;
    return nullptr;
}

// Applies one "--name[=value]" argument; the error message when it is refused.
std::optional<std::string> apply_long_option(ToolOptions& options, std::string_view argument) {
    std::string_view body = argument.substr(2);
    const auto equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    const LongOption* option = find_option(name);
    const std::string shown = "--" + std::string(name);
    if (!option) return format_message(msg::unknown_long_option, shown);
    if (option->value == Value::required && equals == std::string_view::npos)
        return format_message(msg::long_option_needs_value, shown);
    const std::string_view value = equals == std::string_view::npos ? std::string_view{} : body.substr(equals + 1);
    if (option->value == Value::none && equals != std::string_view::npos)
        return format_message(msg::long_option_bad_value, std::string(argument));
    if (!option->apply(options, value)) return format_message(msg::long_option_bad_value, std::string(argument));
    return std::nullopt;
}

}  // namespace

LongOptionSplit split_long_options(const std::vector<std::string>& arguments) {
    LongOptionSplit split;
    for (const auto& argument : arguments) {
        if (argument.size() > 2 && argument.compare(0, 2, "--") == 0) {
            if (auto error = apply_long_option(split.options, argument); error && split.error.empty())
                split.error = *error;
        } else {
            split.grammar_arguments.push_back(argument);
        }
    }
    return split;
}

}  // namespace tavelin
