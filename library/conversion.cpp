#include "library/conversion.h"

#include "core/messages.h"
#include "write/output_writer.h"
#include "library/cascade.h"
#include "library/optimised_run.h"

namespace tavelin {

namespace {

api::Message note(std::string text) { return {api::MessageKind::note, std::move(text)}; }

// The temporary 256-colour picture goes once the cascade is over, unless the
// option letters asked to keep it.
void remove_temporary_bmp(ConversionRun& run, const CascadeEnd& cascaded, ConversionEnd& end) {
    if (!cascaded.made_temp_256 || run.settings.keep_temp_256) return;
    end.closing.push_back(note(format_message(msg::removing_temporary, run.names.temp_256_path)));
    remove_created_output(run, run.names.temp_256_path);
}

// Each stage has the memory for its screens as it starts: a run without it
// ends as every run that runs out of memory does.
template <typename HandOver>
ConversionEnd run_cascade_on(ConversionRun& run, HandOver hand_over) {
    hand_over();
    CascadeEnd cascaded = cascade(run);
    ConversionEnd end{cascaded.result, {}};
    if (cascaded.message) end.closing.push_back(std::move(*cascaded.message));
    remove_temporary_bmp(run, cascaded, end);
    return end;
}

}  // namespace

ConversionEnd convert_bmp(ConversionRun& run, PictureBytes bmp) {
    return run_cascade_on(run, [&] { run.source = std::move(bmp); });
}

ConversionEnd convert_fitted(ConversionRun& run, FittedPixels picture, const std::string& shown_input) {
    ConversionEnd end = run_cascade_on(run, [&] {
        run.source = StagePicture::of_pixels(picture);
        run.names.saved_input_path = shown_input;
    });
    run.source = {};  // the run keeps no view of the caller's pixels
    return end;
}

ConversionEnd convert_optimised_mode(ConversionRun& run, FittedPixels picture, PictureMode mode, DitherChoice dither,
                                     const std::string& shown_input) {
    if (run_optimised(run, picture, mode, dither) == ConversionResult::result_ok)
        return {ConversionResult::result_ok,
                {{api::MessageKind::success, format_message(msg::processed, shown_input)}}};
    return {ConversionResult::result_output_error,
            {{api::MessageKind::failure, format_message(msg::output_error, shown_input)}}};
}

}  // namespace tavelin
