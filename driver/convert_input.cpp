#include "driver/convert_input.h"

#include "core/messages.h"
#include "driver/input_problem.h"
#include "driver/input_route.h"
#include "driver/library_options.h"
#include "driver/protected_inputs.h"
#include "driver/run_preview.h"
#include "driver/run_sink.h"
#include "read/input_file.h"
#include "read/load_picture.h"
#include "tavelin/tavelin.hpp"
#include "write/output_failure.h"
#include "write/pending_outputs.h"

namespace tavelin {

namespace {

// The lines go to standard output as the library says them, the files to
// their temporary names (see RunSink); true when the conversion succeeded.
bool converted(ConversionRun& run, RunFiles& files, const api::Picture& picture, const api::Options& options) {
    RunSink sink(run, files);
    return api::convert(picture, options, sink).ok();
}

// The command line's own route: the BMP as the route read it (only the
// pieces the stages read of it), or as the run reads it now.
bool convert_screen_bmp(ConversionRun& run, RunFiles& files, InputRoute& route, const api::Options& options) {
    const PictureBytes bmp = route.picture ? std::move(*route.picture) : load_picture_file(run.names.input_path);
    if (!bmp.present) return converted(run, files, api::Picture::of_missing_bmp(), options);
    std::vector<api::FilePiece> pieces;
    for (const PictureBytes::Piece& piece : bmp.pieces) pieces.push_back({piece.at, piece.data(), piece.size()});
    return converted(run, files, api::Picture::of_bmp_pieces(pieces.data(), pieces.size(), bmp.file_size), options);
}

// Any picture read and fitted here, its rows streamed from the file into the
// resampler: to the --size for the cascade; for --mode a picture of a screen
// size keeps its size unless --size says otherwise. The library takes the
// fitted pixels at their size.
bool convert_any_picture(ConversionRun& run, RunFiles& files, const InputRoute& route, const ToolOptions& options,
                         api::Options library) {
    const bool optimised = options.mode != PictureMode::cascade;
    const FittedPicture fitted =
        read_and_fit_picture(route.input_path, options.fit, optimised && !options.size_given, run.line_range_threads());
    if (!fitted.ok()) {
        run.err << format_message(msg::input_unreadable, route.input_path) << fitted.error << '\n';
        return false;
    }
    const RgbPicture& p = fitted.picture;
    library.size = api::Size{p.width, p.height};
    return converted(run, files, api::Picture::of_pixels(p.rgb.data(), p.width, p.height, api::PixelFormat::rgb),
                     library);
}

bool convert_route(ConversionRun& run, RunFiles& files, InputRoute& route, const ToolOptions& options) {
    const api::Options library = library_options(run, options);
    if (options.mode != PictureMode::cascade || route.fitted)
        return convert_any_picture(run, files, route, options, library);
    return convert_screen_bmp(run, files, route, library);
}

}  // namespace

int convert_input(ConversionRun& run, const std::string& name, const ToolOptions& given, RunFiles& files) {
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
    files.bytes_kept = options.preview;
    if (!convert_route(run, files, route, options)) return 1;
    if (options.preview && !write_run_preview(run, files, in_display_order(run.names, run.created_outputs),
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
