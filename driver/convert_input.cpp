#include "driver/convert_input.h"

#include "core/messages.h"
#include "driver/input_problem.h"
#include "driver/input_route.h"
#include "driver/protected_inputs.h"
#include "driver/run_preview.h"
#include "write/output_failure.h"
#include "read/load_picture.h"
#include "write/pending_outputs.h"
#include "read/input_file.h"
#include "library/conversion.h"

namespace tavelin {

namespace {

// The conversion's closing lines follow the stages' own on standard output;
// after the line of a file that could not be made, standard error names it
// and says why.
ConversionResult delivered(ConversionRun& run, const ConversionEnd& end) {
    for (const api::Message& m : end.closing) {
        run.out << m.text;
        if (m.kind == api::MessageKind::failure && end.result == ConversionResult::result_output_error) {
            run.out << std::flush;
            run.err << take_output_failure(run.output_owner);
        }
    }
    return end.result;
}

ConversionResult convert_screen_bmp(ConversionRun& run, InputRoute& route) {
    PictureBytes bmp = route.picture ? std::move(*route.picture) : load_picture_file(run.names.input_path);
    return delivered(run, convert_bmp(run, std::move(bmp)));
}

// Any picture read and fitted: to the --size for the cascade; for --mode a
// picture of a screen size keeps its size unless --size says otherwise.
ConversionResult convert_any_picture(ConversionRun& run, const InputRoute& route, const ToolOptions& options) {
    const bool optimised = options.mode != PictureMode::cascade;
    const FittedPicture fitted =
        read_and_fit_picture(route.input_path, options.fit, optimised && !options.size_given, run.line_range_threads());
    if (!fitted.ok()) {
        run.err << format_message(msg::input_unreadable, route.input_path) << fitted.error << '\n';
        return ConversionResult::result_input_error;
    }
    if (optimised)
        return delivered(run,
                         convert_optimised_mode(run, fitted.picture, options.mode, options.dither, route.input_path));
    return delivered(run, convert_fitted(run, fitted.picture, route.input_path));
}

ConversionResult convert_route(ConversionRun& run, InputRoute& route, const ToolOptions& options) {
    if (options.mode != PictureMode::cascade || route.fitted) return convert_any_picture(run, route, options);
    return convert_screen_bmp(run, route);
}

}  // namespace

int convert_input(ConversionRun& run, const std::string& name, const ToolOptions& given) {
    if (!given.output_dir.empty() && !output_folder_usable(given.output_dir)) {
        run.err << format_message(msg::output_folder_error, given.output_dir);
        return 1;
    }
    // Only the cascade reads the input as the route does; --mode reads it with the picture readers.
    const bool maybe_cascade = !given.mode_given || given.mode == PictureMode::cascade;
    InputRoute route =
        choose_input_route(name, given, maybe_cascade ? RouteReading::keep_picture : RouteReading::names_only);
    ToolOptions options = given;
    options.mode = mode_for_route(route, given);
    if (options.dither != DitherChoice::standard && options.mode == PictureMode::cascade) {
        run.err << format_message(msg::dither_needs_mode, "--dither");
        return 1;
    }
    run.names = names_for_route(route);
    run.format = options.format;
    use_output_format(run.names, options.format);
    const bool bmp_route = options.mode == PictureMode::cascade && !route.fitted;
    if (const InputProblem problem = input_problem(name, route.input_path, bmp_route); !problem.message.empty()) {
        run.err << problem.message;
        if (!problem.cascade_reports_it) return 1;
    }
    if (const auto clash = input_replaced_by(possible_outputs(run.names, options), {route.input_path})) {
        run.err << format_message(msg::output_replaces_input, *clash);
        return 1;
    }
    const ConversionResult result = convert_route(run, route, options);
    if (result != ConversionResult::result_ok) return 1;
    if (options.preview &&
        !write_run_preview(run, in_display_order(run.names, run.created_outputs), preview_name(run.names.base_name)))
        return 1;
    return 0;
}

int settle_run_outputs(const ConversionRun& run, int status) {
    if (status != 0) {
        discard_pending_outputs(run.output_owner);
        report_leftovers(run.output_owner, run.err);
        return status;
    }
    const bool committed = commit_pending_outputs(run.output_owner);
    report_leftovers(run.output_owner, run.err);
    if (committed) return 0;
    run.out << format_message(msg::output_error, run.names.saved_input_path) << std::flush;
    run.err << take_output_failure(run.output_owner);
    return 1;
}

}  // namespace tavelin
