#include "driver/tavelin_main.h"

#include "driver/cascade.h"
#include "core/messages.h"
#include "driver/long_options.h"
#include "driver/optimised_run.h"
#include "core/conversion_run.h"
#include "driver/options.h"
#include "image/binary_file.h"

namespace tavelin {

namespace {

constexpr const char* usage_lines[] = {
    "Usage is: \"TAVELIN My.bmp [options]...\"",
    "Input:   2 color, 16 color, 256 color, or 24 bit bmp file.",
    "Sizes:   320 x 200 or 640 x 400 resolution and variations",
    "Output:  Depends on Input and options.",
    "Options: Depends on Input and other options.",
    "This is a long topic.",
    "Read the Manual for More Information.",
};

void print_banner(std::ostream& out) {
    out << "TAVELIN - BMP to Apple IIgs Super Hi-Res converter\n"
        << "Version 2.0\n";
}

void print_usage(std::ostream& out) {
    for (const char* line : usage_lines) out << line << '\n';
}

// Asks for the input name; empty when the answer is blank or input has ended.
std::string prompt_for_name(std::istream& in, std::ostream& out) {
    print_usage(out);
    out << "Enter Input FileName (Blank to Exit): " << std::flush;
    std::string answer;
    if (!std::getline(in, answer)) return {};
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    if (answer.empty() || static_cast<unsigned char>(answer[0]) < 0x21) return {};
    return answer;
}

void remove_temporary_bmp(ConversionRun& run) {
    if (run.using_temp_256 != 1 || run.remove_temp_file != 1) return;
    run.out << "Removing temporary file " << run.names.temp_256_path << '\n';
    remove_file(run.names.temp_256_path);
}

}  // namespace

int tavelin_main(const std::vector<std::string>& command_line, std::istream& in, std::ostream& out) {
    print_banner(out);
    const LongOptionSplit split = split_long_options(command_line);
    if (!split.error.empty()) {
        out << split.error;
        return 1;
    }
    if (split.options.dither != DitherChoice::standard && split.options.mode == PictureMode::cascade) {
        out << format_message(msg::dither_needs_mode, "--dither");
        return 1;
    }
    if (split.options.version) return 0;
    if (split.options.help) {
        print_usage(out);
        return 0;
    }
    const std::vector<std::string>& arguments = split.grammar_arguments;

    ConversionRun run(out);
    std::string name;
    if (arguments.empty()) {
        name = prompt_for_name(in, out);
        if (name.empty()) return 1;
    } else {
        name = arguments[0];
        if (arguments.size() == 1) set_plain_defaults(run.settings);
        parse_options(run, arguments);
    }
    run.names = build_file_names(cut_bmp_extension(name));
    if (split.options.mode != PictureMode::cascade) return run_optimised(run, split.options);

    if (!run.allocate_planes()) {
        out << "Not enough memory!\n";
        return 1;
    }
    const ConversionResult result = run_cascade(run);
    run.free_planes();
    const int status = result == ConversionResult::result_ok ? 0 : 1;
    remove_temporary_bmp(run);
    return status;
}

}  // namespace tavelin
