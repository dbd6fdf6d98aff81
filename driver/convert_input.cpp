#include "driver/convert_input.h"

#include "core/messages.h"
#include "driver/cascade.h"
#include "driver/input_route.h"
#include "driver/picture_handover.h"
#include "image/binary_file.h"
#include "image/load_picture.h"

namespace tavelin {

namespace {

void remove_temporary_bmp(ConversionRun& run) {
    if (run.using_temp_256 != 1 || run.remove_temp_file != 1) return;
    run.out << "Removing temporary file " << run.names.temp_256_path << '\n';
    remove_file(run.names.temp_256_path);
}

ConversionResult convert_bmp(ConversionRun& run) {
    if (!run.allocate_planes()) {
        run.out << "Not enough memory!\n";
        return ConversionResult::result_output_error;
    }
    const ConversionResult result = run_cascade(run);
    run.free_planes();
    return result;
}

ConversionResult convert_fitted(ConversionRun& run, const InputRoute& route, const ToolOptions& options) {
    const FittedPicture fitted = read_and_fit_picture(route.input_path, options.fit);
    if (!fitted.ok()) {
        run.out << format_message(msg::picture_unreadable, route.input_path) << fitted.error << '\n';
        return ConversionResult::result_input_error;
    }
    return run_cascade_on_picture(run, fitted.picture, route.input_path);
}

}  // namespace

int convert_input(ConversionRun& run, const std::string& name, const ToolOptions& options) {
    if (!options.output_dir.empty() && !output_folder_usable(options.output_dir)) {
        run.out << format_message(msg::output_folder_error, options.output_dir);
        return 1;
    }
    const InputRoute route = choose_input_route(name, options);
    run.names = names_for_route(route);
    const ConversionResult result = route.fitted ? convert_fitted(run, route, options) : convert_bmp(run);
    remove_temporary_bmp(run);
    return result == ConversionResult::result_ok ? 0 : 1;
}

}  // namespace tavelin
