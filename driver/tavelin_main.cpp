#include "driver/tavelin_main.h"

#include <iostream>
#include <new>

#include "driver/cascade.h"
#include "driver/long_options.h"
#include "core/conversion_run.h"
#include "driver/options.h"
#include "core/messages.h"
#include "image/output_writer.h"
#include "image/pending_outputs.h"
#include "image/picture_file.h"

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

// Everything up to the point where the run's files are complete; returns the
// exit status.
int convert(ConversionRun& run, const std::vector<std::string>& command_line, std::istream& in) {
    std::ostream& out = run.out;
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
    return status;
}

// Standard output is part of what a run delivers: when it cannot be written
// the run has failed.
bool output_delivered(std::ostream& out, std::ostream& err) {
    if (out.flush()) return true;
    err << msg::standard_output_failed << std::flush;
    return false;
}

// Puts the run's files in place when it has succeeded, or removes them.
int settle_outputs(const ConversionRun& run, int status) {
    if (status != 0) {
        discard_pending_outputs();
        return status;
    }
    if (commit_pending_outputs()) return 0;
    run.out << format_message(msg::output_error, run.names.saved_input_path) << std::flush;
    return 1;
}

}  // namespace

int tavelin_main(const std::vector<std::string>& command_line, std::istream& in, std::ostream& out,
                 std::ostream& err) {
    const InterruptCleanup cleanup;
    ConversionRun run(out);
    int status = 1;
    try {
        status = convert(run, command_line, in);
    } catch (const std::bad_alloc&) {
        discard_pending_outputs();
        out << msg::not_enough_memory;
        status = 1;
    }
    if (!output_delivered(out, err)) status = 1;
    try {
        return settle_outputs(run, status);
    } catch (const std::bad_alloc&) {
        discard_pending_outputs();
        out << msg::not_enough_memory << std::flush;
        return 1;
    }
}

int tavelin_main(const std::vector<std::string>& command_line, std::istream& in, std::ostream& out) {
    return tavelin_main(command_line, in, out, std::cerr);
}

}  // namespace tavelin
