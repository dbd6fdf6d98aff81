// Runs one optimised conversion (--mode) in place of the cascade on a picture
// already read and fitted; its files go through the run's one writer, so a run
// that fails leaves none of them behind.
#pragma once

#include "core/conversion_run.h"
#include "core/tool_options.h"
#include "read/rgb_picture.h"

namespace tavelin {

// result_ok when every file was written, result_output_error otherwise. The
// lines saying which files were made go to run.out; the final one is the
// caller's.
[[nodiscard]] ConversionResult run_optimised(ConversionRun& run, FittedPixels picture, PictureMode mode,
                                             DitherChoice dither);

}  // namespace tavelin
