#include "driver/convert_input.h"

#include "core/messages.h"
#include "driver/cascade.h"
#include "driver/input_problem.h"
#include "driver/input_route.h"
#include "driver/optimised_run.h"
#include "driver/picture_handover.h"
#include "driver/protected_inputs.h"
#include "driver/run_preview.h"
#include "image/output_failure.h"
#include "image/output_writer.h"
#include "image/pending_outputs.h"
#include "image/picture_file.h"
#include "image/load_picture.h"

namespace tavelin {

namespace {

void remove_temporary_bmp(ConversionRun& run) {
    if (run.using_temp_256 != 1 || run.remove_temp_file != 1) return;
    run.out << format_message(msg::removing_temporary, run.names.temp_256_path);
    remove_created_output(run, run.names.temp_256_path);
}

ConversionResult convert_bmp(ConversionRun& run, InputRoute& route) {
    if (!run.allocate_planes()) {
        run.out << msg::not_enough_memory;
        return ConversionResult::result_output_error;
    }
    run.source = route.picture ? std::move(*route.picture) : load_picture_file(run.names.input_path);
    const ConversionResult result = run_cascade(run);
    run.free_planes();
    return result;
}

ConversionResult convert_fitted(ConversionRun& run, const InputRoute& route, const ToolOptions& options) {
    const FittedPicture fitted = read_and_fit_picture(route.input_path, options.fit);
    if (!fitted.ok()) {
        run.err << format_message(msg::input_unreadable, route.input_path) << fitted.error << '\n';
        return ConversionResult::result_input_error;
    }
    return run_cascade_on_picture(run, fitted.picture, route.input_path);
}

// --mode: the picture, whatever its format, read and fitted (a picture of a
// screen size keeps its size unless --size says otherwise), then converted.
ConversionResult convert_optimised_input(ConversionRun& run, const InputRoute& route, const ToolOptions& options) {
    const FittedPicture fitted = read_and_fit_picture(route.input_path, options.fit, !options.size_given);
    if (!fitted.ok()) {
        run.err << format_message(msg::input_unreadable, route.input_path) << fitted.error << '\n';
        return ConversionResult::result_input_error;
    }
    return run_optimised(run, fitted.picture, options, route.input_path) == 0 ? ConversionResult::result_ok
                                                                                : ConversionResult::result_output_error;
}

ConversionResult convert_route(ConversionRun& run, InputRoute& route, const ToolOptions& options) {
    if (options.mode != PictureMode::cascade) return convert_optimised_input(run, route, options);
    return route.fitted ? convert_fitted(run, route, options) : convert_bmp(run, route);
}

}  // namespace

int convert_input(ConversionRun& run, const std::string& name, const ToolOptions& given) {
    if (!given.output_dir.empty() && !output_folder_usable(given.output_dir)) {
        run.err << format_message(msg::output_folder_error, given.output_dir);
        return 1;
    }
    // Only the cascade reads the input as the route does; --mode reads it with the picture readers.
    const bool maybe_cascade = !given.mode_given || given.mode == PictureMode::cascade;
    InputRoute route = choose_input_route(name, given, maybe_cascade ? RouteReading::keep_picture : RouteReading::names_only);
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
    remove_temporary_bmp(run);
    if (result != ConversionResult::result_ok) return 1;
    if (options.preview && !write_run_preview(run, in_display_order(run.names, run.created_outputs),
                                               preview_name(run.names.base_name)))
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
