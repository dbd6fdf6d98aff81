#include "driver/long_options.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>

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
    std::string_view help;        // its line in --help, from core/messages.h
    std::string_view value_name;  // shown as --name=VALUE when it takes a value
};

// One row per long option; --help prints them, so keep them in the order a user reads.
constexpr std::array long_option_table{
    LongOption{"help", Value::none, [](ToolOptions& o, std::string_view) { return o.help = true; },
               msg::help_option_help, {}},
    LongOption{"version", Value::none, [](ToolOptions& o, std::string_view) { return o.version = true; },
               msg::help_option_version, {}},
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

std::string long_options_help() {
    constexpr std::size_t column = 17;
    std::string text;
    for (const auto& option : long_option_table) {
        std::string shown = "  --" + std::string(option.name);
        if (option.value == Value::required) shown += "=" + std::string(option.value_name);
        shown.resize(std::max(shown.size() + 1, column), ' ');
        text += shown + std::string(option.help) + "\n";
    }
    return text;
}

LongOptionSplit split_long_options(const std::vector<std::string>& arguments) {
    LongOptionSplit split;
    auto argument = arguments.begin();
    // -h where the picture's name goes asks for help; after the name it is an
    // option letter like any other.
    if (argument != arguments.end() && *argument == "-h") {
        split.options.help = true;
        ++argument;
    }
    for (; argument != arguments.end(); ++argument) {
        if (argument->size() > 2 && argument->compare(0, 2, "--") == 0) {
            if (auto error = apply_long_option(split.options, *argument); error && split.error.empty())
                split.error = *error;
        } else {
            split.grammar_arguments.push_back(*argument);
        }
    }
    return split;
}

}  // namespace tavelin
