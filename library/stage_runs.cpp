#include "library/stage_runs.h"

#include "convert/color3200/color3200_stage.h"
#include "convert/color640/color640_stage.h"
#include "convert/grey/grey_dither_stage.h"
#include "convert/grey/greyscale_stage.h"
#include "convert/mono/mono_stage.h"
#include "convert/palette320/color256_stage.h"
#include "convert/palette320/sixteen_color_stage.h"
#include "convert/truecolor/true_color_reduction.h"
#include "core/messages.h"
#include "write/output_writer.h"

namespace tavelin {

namespace {

using R = ConversionResult;

// The stage's result once its work is written: as it stands, or, when the
// stage gave up, the reason and what happens next.
StageAnswer conclude(ConversionRun& run, const Outcome& written, bool size_for_3200) {
    if (written.give_up_reason.empty()) return StageAnswer::of(written.result);
    run.out << written.give_up_reason;
    if (size_for_3200) {
        run.out << msg::mode3200_follows;
        return StageAnswer::gave_up();
    }
    run.out << msg::no_3200_follows;
    return StageAnswer::of(R::result_no_3200_size);
}

StageAnswer deliver(ConversionRun& run, const StageWork& work, StageOutputs& outputs) {
    return conclude(run, write_stage_files(run, work, outputs), work.size_for_3200);
}

StageAnswer deliver(ConversionRun& run, const StageWork& work) { return deliver_stage_work(run, work); }

}  // namespace

StageAnswer deliver_stage_work(ConversionRun& run, const StageWork& work) {
    StageOutputs outputs(run);
    return deliver(run, work, outputs);
}

StageAnswer convert_mono(ConversionRun& run, const StagePicture& picture) {
    return deliver(run, mono_work(run, picture));
}

StageAnswer convert_color_640(ConversionRun& run, const StagePicture& picture) {
    return deliver(run, color_640_work(run, picture));
}

StageAnswer convert_16_color(ConversionRun& run, const StagePicture& picture) {
    return deliver(run, sixteen_color_work(run, picture));
}

StageAnswer convert_256_color(ConversionRun& run, const StagePicture& picture) {
    return deliver(run, color_256_work(run, picture));
}

StageAnswer reduce_true_color(ConversionRun& run, const StagePicture& picture, StagePicture& temp_256) {
    StageWork work = true_color_work(run, picture);
    if (const StageAnswer a = deliver(run, work); a.route != StageAnswer::Route::ends || a.ended_with != R::result_ok)
        return a;
    temp_256 = PictureBytes::from_bytes(std::move(std::get<IndexedBmpFile>(*work.files.front().content).bytes));
    return StageAnswer::of(R::result_ok);
}

StageAnswer convert_3200(ConversionRun& run, const StagePicture& picture) {
    StageOutputs outputs(run);
    const StageWork work = color_3200_work(run, picture, &outputs);
    return deliver(run, work, outputs);
}

StageAnswer convert_greyscale(ConversionRun& run, const StagePicture& picture) {
    StageOutputs outputs(run);
    const StageWork work = greyscale_work(run, picture, &outputs);
    return deliver(run, work, outputs);
}

StageAnswer convert_grey_dither_640(ConversionRun& run, const StagePicture& picture) {
    const StageWork work = grey_dither_work(run, picture);
    run.let_line_helpers_go();
    return deliver(run, work);
}

}  // namespace tavelin
