#include "driver/tavelin_main.h"

#include "driver/cascade.h"
#include "driver/long_options.h"
#include "core/conversion_run.h"
#include "driver/options.h"
#include "core/messages.h"
#include "image/output_writer.h"
#include "image/picture_file.h"
#include "driver/run_preview.h"
#include "image/binary_file.h"

namespace tavelin {

namespace {

void print_banner(std::ostream& out) { out << msg::banner; }

void print_usage(std::ostream& out) { out << msg::usage; }

// Asks for the input name; empty when the answer is blank or input has ended.
std::string prompt_for_name(std::istream& in, std::ostream& out) {
    print_usage(out);
    out << msg::prompt << std::flush;
    std::string answer;
    if (!std::getline(in, answer)) return {};
    if (!answer.empty() && answer.back() == '\r') answer.pop_back();
    if (answer.empty() || static_cast<unsigned char>(answer[0]) < 0x21) return {};
    return answer;
}

void remove_temporary_bmp(ConversionRun& run) {
    if (run.using_temp_256 != 1 || run.remove_temp_file != 1) return;
    run.out << format_message(msg::removing_temporary, run.names.temp_256_path);
    remove_created_output(run, run.names.temp_256_path);
}

}  // namespace

int tavelin_main(const std::vector<std::string>& command_line, std::istream& in, std::ostream& out) {
    print_banner(out);
    const LongOptionSplit split = split_long_options(command_line);
    if (!split.error.empty()) {
        out << split.error;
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

    if (!run.allocate_planes()) {
        out << msg::not_enough_memory;
        return 1;
    }
    run.source = load_picture_file(run.names.input_path);
    const ConversionResult result = run_cascade(run);
    run.free_planes();
    const int status = result == ConversionResult::result_ok ? 0 : 1;
    remove_temporary_bmp(run);
    if (status == 0 && split.options.preview &&
        !write_run_preview(in_display_order(run.names, run.created_outputs), run.names.base_name + ".png", out))
        return 1;
    return status;
}

}  // namespace tavelin
