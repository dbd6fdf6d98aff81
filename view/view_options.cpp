#include "view/view_options.h"

#include <array>
#include <charconv>
#include <string_view>

#include "core/messages.h"

namespace tavelin {

namespace {

using Apply = bool (*)(ViewOptions&, std::string_view value);

struct ViewOption {
    std::string_view name;
    bool takes_value;
    Apply apply;
};

bool apply_scale(ViewOptions& o, std::string_view value) {
    int scale = 0;
    const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), scale);
    if (error != std::errc{} || end != value.data() + value.size() || scale < 1 || scale > largest_scale) return false;
    o.layout.scale = scale;
    return true;
}

constexpr std::array view_option_table{
    ViewOption{"output", true, [](ViewOptions& o, std::string_view v) { return o.output = v, !v.empty(); }},
    ViewOption{"scale", true, apply_scale},
    ViewOption{"aspect", false, [](ViewOptions& o, std::string_view) { return o.layout.aspect = true; }},
    ViewOption{"sheet", false, [](ViewOptions& o, std::string_view) { return o.layout.sheet = true; }},
    ViewOption{"help", false, [](ViewOptions& o, std::string_view) { return o.help = true; }},
    ViewOption{"version", false, [](ViewOptions& o, std::string_view) { return o.version = true; }},
};

std::string apply_option(ViewOptions& options, std::string_view argument) {
    const std::string_view body = argument.substr(2);
    const auto equals = body.find('=');
    const std::string_view name = body.substr(0, equals);
    const std::string shown = "--" + std::string(name);
    for (const ViewOption& option : view_option_table) {
        if (option.name != name) continue;
        if (option.takes_value && equals == std::string_view::npos)
            return format_message(msg::long_option_needs_value, shown);
        if (!option.takes_value && equals != std::string_view::npos)
            return format_message(msg::long_option_bad_value, argument);
        const std::string_view value = equals == std::string_view::npos ? std::string_view{} : body.substr(equals + 1);
        if (!option.apply(options, value)) return format_message(msg::long_option_bad_value, argument);
        return {};
    }
    return format_message(msg::unknown_long_option, shown);
}

}  // namespace

ViewOptions parse_view_options(const std::vector<std::string>& arguments) {
    ViewOptions options;
    auto argument_at = arguments.begin();
    if (argument_at != arguments.end() && *argument_at == "-h") {
        options.help = true;
        ++argument_at;
    }
    for (; argument_at != arguments.end(); ++argument_at) {
        const std::string& argument = *argument_at;
        if (argument.size() > 2 && argument.compare(0, 2, "--") == 0) {
            std::string error = apply_option(options, argument);
            if (!error.empty() && options.error.empty()) options.error = std::move(error);
        } else {
            options.files.push_back(argument);
        }
    }
    return options;
}

}  // namespace tavelin
