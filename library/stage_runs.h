// The cascade's stages run on a run: each stage computes its work (convert/)
// on the picture it is given, and its work goes to the run's writer, which
// alone makes the files and prints what the stage said, in the stage's order
// (see write/output_writer.h).
#pragma once

#include "core/conversion_run.h"
#include "core/picture_bytes.h"
#include "write/stage_files.h"

namespace tavelin {

// Hands a stage's work to the run's writer. A stage that gave up says why
// and what follows: the 3200-colour stage where it takes the picture's size
// (result_not_applicable, the cascade goes on), else nothing
// (result_no_brooks_size).
[[nodiscard]] ConversionResult deliver_stage_work(ConversionRun& run, const StageWork& work);

// Each returns the stage's result as the cascade routes on it.
[[nodiscard]] ConversionResult convert_mono(ConversionRun& run, const PictureBytes& picture);
[[nodiscard]] ConversionResult convert_color_640(ConversionRun& run, const PictureBytes& picture);
[[nodiscard]] ConversionResult convert_16_color(ConversionRun& run, const PictureBytes& picture);
[[nodiscard]] ConversionResult convert_256_color(ConversionRun& run, const PictureBytes& picture);
// The temporary picture written, and handed back in temp_256 for the stages
// that follow; result_ok when that was done.
[[nodiscard]] ConversionResult reduce_true_color(ConversionRun& run, const PictureBytes& picture,
                                                 PictureBytes& temp_256);
// The 3200-colour and the greyscale stage make their files ahead through the
// writer while the lines are computed, and the 3200-colour stage streams its
// preview through it (see StageOutputs).
[[nodiscard]] ConversionResult convert_brooks(ConversionRun& run, const PictureBytes& picture);
[[nodiscard]] ConversionResult convert_greyscale(ConversionRun& run, const PictureBytes& picture);
// The last stage of the cascade: the helpers leave while its files are written.
[[nodiscard]] ConversionResult convert_grey_dither_640(ConversionRun& run, const PictureBytes& picture);

}  // namespace tavelin
