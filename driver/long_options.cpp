#include "driver/long_options.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/messages.h"
#include "driver/help_text.h"
#include "read/libraries_built.h"
#include "write/prodos_volume.h"

namespace tavelin {

namespace {

enum class Value { none, required };

// Applies the option's value; false when the value cannot be taken.
using Apply = bool (*)(ToolOptions&, std::string_view value);

struct LongOption {
    std::string_view name;
    Value value;
    Apply apply;
    std::string_view help;                 // its line in --help, from core/messages.h
    std::string_view value_name;           // shown as --name=VALUE when it takes a value
    bool needs_picture_libraries = false;  // refused by a build that reads BMP pictures only
};

// Any picture in: the values of --size, --fit, --background and --jobs.
bool apply_size(ToolOptions& o, std::string_view value) {
    constexpr std::array<std::pair<std::string_view, std::array<int, 2>>, 4> sizes{
        {{"320x200", {320, 200}}, {"320x400", {320, 400}}, {"640x200", {640, 200}}, {"640x400", {640, 400}}}};
    for (const auto& [text, size] : sizes) {
        if (value != text) continue;
        o.fit.width = size[0];
        o.fit.height = size[1];
        return o.size_given = true;
    }
    return false;
}

bool apply_fit(ToolOptions& o, std::string_view value) {
    constexpr std::array<std::pair<std::string_view, FitMode>, 3> modes{
        {{"contain", FitMode::contain}, {"cover", FitMode::cover}, {"stretch", FitMode::stretch}}};
    for (const auto& [text, mode] : modes) {
        if (value != text) continue;
        o.fit.mode = mode;
        return o.fit_given = true;
    }
    return false;
}

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool apply_background(ToolOptions& o, std::string_view value) {
    if (!value.empty() && value.front() == '#') value.remove_prefix(1);
    if (value.size() != 6) return false;
    for (std::size_t c = 0; c < 3; ++c) {
        const int high = hex_digit(value[2 * c]), low = hex_digit(value[2 * c + 1]);
        if (high < 0 || low < 0) return false;
        o.fit.background[c] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return true;
}

bool apply_output_dir(ToolOptions& o, std::string_view value) {
    o.output_dir = std::string(value);
    return !value.empty();
}

constexpr int most_jobs = 64;

bool apply_jobs(ToolOptions& o, std::string_view value) {
    if (value.empty() || value.size() > 2) return false;
    int n = 0;
    for (const char c : value) {
        if (c < '0' || c > '9') return false;
        n = n * 10 + (c - '0');
    }
    if (n < 1 || n > most_jobs) return false;
    o.jobs = n;
    return true;
}

bool apply_mode(ToolOptions& o, std::string_view value) {
    if (value == "auto") o.mode = PictureMode::automatic;
    else if (value == "cascade") o.mode = PictureMode::cascade;
    else if (value == "3200") o.mode = PictureMode::mode3200;
    else if (value == "shr") o.mode = PictureMode::shr;
    else if (value == "640") o.mode = PictureMode::mode640;
    else return false;
    o.mode_given = true;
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

bool apply_format(ToolOptions& o, std::string_view value) {
    if (value == "raw") o.format = OutputFormat::raw;
    else if (value == "packed") o.format = OutputFormat::packed;
    else if (value == "apf") o.format = OutputFormat::apf;
    else return false;
    return true;
}

// A disk image's name ends in .po, .2mg or .hdv (any case): the kinds of image written.
bool apply_disk(ToolOptions& o, std::string_view value) {
    std::string lower;
    for (const char c : value) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    const auto ends_with = [&lower](std::string_view ext) { return lower.size() > ext.size() && lower.ends_with(ext); };
    if (!ends_with(".po") && !ends_with(".2mg") && !ends_with(".hdv")) return false;
    o.disk = std::string(value);
    return true;
}

bool apply_disk_size(ToolOptions& o, std::string_view value) {
    constexpr std::pair<std::string_view, std::size_t> sizes[] = {{"140K", 280},  {"140k", 280},  {"800K", 1600},
                                                                  {"800k", 1600}, {"32M", 65535}, {"32m", 65535}};
    for (const auto& [text, blocks] : sizes)
        if (value == text) {
            o.disk_blocks = blocks;
            return o.disk_size_given = true;
        }
    return false;
}

bool apply_disk_folder(ToolOptions& o, std::string_view value) {
    std::string name;
    for (const char c : value) name += static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    o.disk_folder = name;
    return is_prodos_name(name);
}

// One row per long option; --help prints them, so keep them in the order a user reads.
constexpr std::array long_option_table{
    LongOption{"help",
               Value::none,
               [](ToolOptions& o, std::string_view) { return o.help = true; },
               msg::help_option_help,
               {}},
    LongOption{"version",
               Value::none,
               [](ToolOptions& o, std::string_view) { return o.version = true; },
               msg::help_option_version,
               {}},
    LongOption{"size", Value::required, apply_size, msg::help_option_size, "WxH"},
    LongOption{"fit", Value::required, apply_fit, msg::help_option_fit, "MODE"},
    LongOption{"background", Value::required, apply_background, msg::help_option_background, "RRGGBB"},
    LongOption{"output-dir", Value::required, apply_output_dir, msg::help_option_output_dir, "DIR"},
    LongOption{"jobs", Value::required, apply_jobs, msg::help_option_jobs, "N"},
    LongOption{"preview",
               Value::none,
               [](ToolOptions& o, std::string_view) { return o.preview = true; },
               msg::help_option_preview,
               {},
               true},
    LongOption{"quiet",
               Value::none,
               [](ToolOptions& o, std::string_view) { return o.quiet = true; },
               msg::help_option_quiet,
               {}},
    LongOption{"mode", Value::required, apply_mode, msg::help_option_mode, "MODE"},
    LongOption{"dither", Value::required, apply_dither, msg::help_option_dither, "NAME"},
    LongOption{"format", Value::required, apply_format, msg::help_option_format, "FORMAT"},
    LongOption{"disk", Value::required, apply_disk, msg::help_option_disk, "IMAGE"},
    LongOption{"disk-size", Value::required, apply_disk_size, msg::help_option_disk_size, "SIZE"},
    LongOption{"disk-folder", Value::required, apply_disk_folder, msg::help_option_disk_folder, "NAME"},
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
    if (!option) {
        const std::string meant = long_option_meant(argument);
        return meant.empty() ? format_message(msg::unknown_long_option, shown)
                             : format_message(msg::unknown_long_option_meant, shown, meant);
    }
    if (option->needs_picture_libraries && !picture_libraries_built())
        return format_message(msg::option_needs_picture_libraries, shown);
    if (option->value == Value::required && equals == std::string_view::npos)
        return format_message(msg::long_option_needs_value, shown);
    const std::string_view value = equals == std::string_view::npos ? std::string_view{} : body.substr(equals + 1);
    if (option->value == Value::none && equals != std::string_view::npos)
        return format_message(msg::long_option_bad_value, std::string(argument));
    if (!option->apply(options, value)) return format_message(msg::long_option_bad_value, std::string(argument));
    return std::nullopt;
}

// Edits (insert, delete, replace) that turn a into b.
std::size_t edit_distance(std::string_view a, std::string_view b) {
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string lower_case(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

}  // namespace

std::string long_option_meant(std::string_view word) {
    const bool typed_long = word.starts_with("--");
    while (!word.empty() && word.front() == '-') word.remove_prefix(1);
    const auto equals = word.find('=');
    const std::string name = lower_case(word.substr(0, equals));
    const bool has_value = equals != std::string_view::npos;
    // A name of a letter or two is an option letter far more likely than a
    // mistyped long option.
    if (name.size() < 3) return {};
    const LongOption* best = nullptr;
    // A word meant as a long option may be mistyped; one without "--" and "="
    // must name an option whole before it is taken for one.
    std::size_t best_distance = typed_long || has_value ? 3 : 1;
    for (const auto& option : long_option_table) {
        const std::size_t distance = edit_distance(name, option.name);
        if (distance < best_distance) {
            best = &option;
            best_distance = distance;
        }
    }
    if (!best) return {};
    std::string meant = "--" + std::string(best->name);
    if (has_value && best->value == Value::required) meant += std::string(word.substr(equals));
    else if (best->value == Value::required) meant += "=" + std::string(best->value_name);
    return meant;
}

std::string long_options_help() {
    constexpr std::size_t column = 25;
    std::string text;
    for (const auto& option : long_option_table) {
        std::string forms = "--" + std::string(option.name);
        if (option.value == Value::required) forms += "=" + std::string(option.value_name);
        text += help_entry(forms, option.help, column);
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
    bool names_only = false;  // after a bare "--" every argument is handed on
    for (; argument != arguments.end(); ++argument) {
        if (*argument == batch_separator) names_only = true;
        if (!names_only && argument->size() > 2 && argument->compare(0, 2, "--") == 0) {
            if (auto error = apply_long_option(split.options, *argument); error && split.error.empty())
                split.error = *error;
        } else {
            split.grammar_arguments.push_back(*argument);
        }
    }
    return split;
}

}  // namespace tavelin
