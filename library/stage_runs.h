// The cascade's stages run on a run: each stage computes its work (convert/)
// on the picture it is given, and its work goes to the run's writer, which
// alone makes the files and prints what the stage said, in the stage's order
// (see write/output_writer.h).
#pragma once

#include "convert/common/stage_work.h"
#include "core/conversion_run.h"
#include "core/picture_bytes.h"

namespace tavelin {

// A stage's answer to the cascade, which routes on it: the stage ended the run
// (converted, or a failure), the picture is not the stage's to take, or the
// stage took it and gave up, saying why and that the 3200-colour stage follows.
// The last two both go on to the next stage today; they stay apart so that the
// cascade, not a shared code, says where each goes.
struct StageAnswer {
    enum class Route : std::uint8_t { ends, not_mine, gave_up };
    Route route = Route::ends;
    ConversionResult ended_with = ConversionResult::result_ok;  // when route is ends

    [[nodiscard]] static StageAnswer of(ConversionResult r) {
        if (r == ConversionResult::result_not_applicable) return not_mine();
        return {Route::ends, r};
    }
    [[nodiscard]] static StageAnswer not_mine() { return {Route::not_mine}; }
    [[nodiscard]] static StageAnswer gave_up() { return {Route::gave_up}; }
    [[nodiscard]] bool ends() const { return route == Route::ends; }
    // The run's result as the caller of the cascade sees it: a picture no
    // stage took is "not applicable", whichever way the last one declined.
    [[nodiscard]] ConversionResult result() const {
        return ends() ? ended_with : ConversionResult::result_not_applicable;
    }
    // Two answers are one when they route alike and, where they end, end alike.
    friend bool operator==(const StageAnswer& a, const StageAnswer& b) {
        return a.route == b.route && (!a.ends() || a.ended_with == b.ended_with);
    }
};

// Hands a stage's work to the run's writer. A stage that gave up says why
// and what follows: the 3200-colour stage where it takes the picture's size
// (gave_up, the cascade goes on), else nothing (result_no_3200_size).
[[nodiscard]] StageAnswer deliver_stage_work(ConversionRun& run, const StageWork& work);

// Each returns the stage's result as the cascade routes on it.
[[nodiscard]] StageAnswer convert_mono(ConversionRun& run, const StagePicture& picture);
[[nodiscard]] StageAnswer convert_color_640(ConversionRun& run, const StagePicture& picture);
[[nodiscard]] StageAnswer convert_16_color(ConversionRun& run, const StagePicture& picture);
[[nodiscard]] StageAnswer convert_256_color(ConversionRun& run, const StagePicture& picture);
// The temporary picture written, and handed back in temp_256 for the stages
// that follow; result_ok when that was done.
[[nodiscard]] StageAnswer reduce_true_color(ConversionRun& run, const StagePicture& picture, StagePicture& temp_256);
// The 3200-colour and the greyscale stage have the run's writer, their sink,
// make their files ahead while the lines are computed, and the 3200-colour
// stage has it stream the preview (see StageSink).
[[nodiscard]] StageAnswer convert_3200(ConversionRun& run, const StagePicture& picture);
[[nodiscard]] StageAnswer convert_greyscale(ConversionRun& run, const StagePicture& picture);
// The last stage of the cascade: the helpers leave while its files are written.
[[nodiscard]] StageAnswer convert_grey_dither_640(ConversionRun& run, const StagePicture& picture);

}  // namespace tavelin
