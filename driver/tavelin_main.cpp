#include "driver/tavelin_main.h"

#include <algorithm>
#include <iostream>
#include <new>
#include <optional>
#include <sstream>

#include "core/conversion_run.h"
#include "core/messages.h"
#include "driver/argument_warnings.h"
#include "driver/batch_run.h"
#include "driver/convert_input.h"
#include "driver/help_text.h"
#include "driver/disk_sink.h"
#include "driver/long_options.h"
#include "driver/options.h"
#include "write/interrupt_watch.h"
#include "write/pending_outputs.h"

namespace tavelin {

namespace {

void print_banner(std::ostream& out) { out << msg::banner; }

void print_usage(std::ostream& out) { out << msg::usage; }

// --help: every option letter and every long option, one line each.
void print_help(std::ostream& out) {
    out << msg::help_usage;
    constexpr std::size_t letter_column = 17;
    for (const msg::HelpEntry& entry : msg::help_letter_options)
        out << help_entry(entry.forms, entry.text, letter_column);
    out << msg::help_long_options_heading << long_options_help() << msg::help_any_picture << msg::help_closing;
}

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

// A bare "--" followed by names makes a batch: the arguments before it are
// the option letters of every picture.
struct BatchSplit {
    std::vector<std::string> letters, names;
};

std::optional<BatchSplit> split_batch(const std::vector<std::string>& arguments) {
    const auto separator = std::find(arguments.begin(), arguments.end(), batch_separator);
    if (separator == arguments.end() || separator + 1 == arguments.end()) return std::nullopt;
    return BatchSplit{{arguments.begin(), separator}, {separator + 1, arguments.end()}};
}

// The run, and with --disk its files put on the disk image once they are in
// place (in the output folder, or kept in memory when there is none).
int convert_input_or_to_disk(ConversionRun& run, const std::string& name, const ToolOptions& options) {
    RunFiles files;
    if (options.disk.empty()) return convert_input(run, name, options, files);
    DiskSink disk(options);
    disk.prepare(files);
    const int status = settle_run_outputs(run, convert_input(run, name, options, files));
    if (status != 0) return status;
    if (!disk.keep(run, files)) {
        run.out << format_message(msg::output_error, run.names.saved_input_path);
        return 1;
    }
    return disk.write(run.out, run.err);
}

// Everything up to the point where the run's files are complete; returns the
// exit status.
int convert(ConversionRun& run, const std::vector<std::string>& command_line, std::istream& in) {
    std::ostream& out = run.out;
    print_banner(out);
    const LongOptionSplit split = split_long_options(command_line);
    if (!split.error.empty()) {
        run.err << split.error;
        return 1;
    }
    if (split.options.dither != DitherChoice::standard && split.options.mode_given &&
        split.options.mode == PictureMode::cascade) {
        run.err << format_message(msg::dither_needs_mode, "--dither");
        return 1;
    }
    if (const std::string problem = disk_preview_problem(split.options); !problem.empty()) {
        run.err << problem;
        return 1;
    }
    if (split.options.version) return 0;
    if (split.options.help) {
        print_help(out);
        return 0;
    }
    const std::vector<std::string>& arguments = split.grammar_arguments;
    // Each picture of a batch is a run of its own, which puts its files in place itself.
    if (const auto batch = split_batch(arguments)) {
        warn_about_batch_names(batch->names, run.err);
        return run_batch(batch->letters, batch->names, split.options, out, run.err);
    }
    if (names_make_batch(arguments)) return run_batch({}, arguments, split.options, out, run.err);

    std::string name;
    if (arguments.empty()) {
        name = prompt_for_name(in, out);
        if (name.empty()) return 1;
    } else {
        name = arguments[0];
        warn_about_option_letters(arguments, run.err);
        if (arguments.size() == 1) set_plain_defaults(run.settings);
        parse_options(run, arguments);
    }
    return convert_input_or_to_disk(run, name, split.options);
}

// Standard output is part of what a run delivers: when it cannot be written
// the run has failed.
bool output_delivered(std::ostream& out, std::ostream& err) {
    if (out.flush()) return true;
    err << msg::standard_output_failed << std::flush;
    return false;
}

int run_and_settle(const std::vector<std::string>& command_line, std::istream& in, std::ostream& out,
                   std::ostream& err) {
    ConversionRun run(out, err);
    int status = 1;
    try {
        status = convert(run, command_line, in);
        run.let_line_helpers_go();
    } catch (const std::bad_alloc&) {
        discard_pending_outputs(run.output_owner);
        out << msg::not_enough_memory;
        status = 1;
    }
    if (!output_delivered(out, err)) status = 1;
    try {
        return settle_run_outputs(run, status);
    } catch (const std::bad_alloc&) {
        discard_pending_outputs(run.output_owner);
        out << msg::not_enough_memory << std::flush;
        return 1;
    }
}

// Whether --quiet is among the long options, told before anything is printed
// (the banner included) and without allocating.
bool asks_quiet(const std::vector<std::string>& command_line) {
    for (const std::string& argument : command_line) {
        if (argument == batch_separator) return false;
        if (argument == "--quiet") return true;
    }
    return false;
}

// --quiet: what would go to standard output is held back; a run that fails
// sends it to standard error after all, where its reason is then seen.
class QuietOutput {
public:
    QuietOutput(bool quiet, std::ostream& out, std::ostream& err) : quiet_(quiet), out_(out), err_(err) {}
    [[nodiscard]] std::ostream& stream() { return quiet_ ? held_ : out_; }
    void failed() {
        if (!quiet_) return;
        std::string text = held_.str();
        if (text.starts_with(msg::banner)) text.erase(0, msg::banner.size());
        err_ << text << std::flush;
    }

private:
    bool quiet_;
    std::ostream& out_;
    std::ostream& err_;
    std::ostringstream held_;
};

}  // namespace

int tavelin_main(const std::vector<std::string>& command_line, std::istream& in, std::ostream& out, std::ostream& err) {
    const InterruptCleanup cleanup;
    QuietOutput quiet(asks_quiet(command_line), out, err);
    const int status = run_and_settle(command_line, in, quiet.stream(), err);
    if (status != 0) quiet.failed();
    return status;
}

int tavelin_main(const std::vector<std::string>& command_line, std::istream& in, std::ostream& out) {
    return tavelin_main(command_line, in, out, std::cerr);
}

}  // namespace tavelin
