// Runs one optimised conversion (--mode) in place of the cascade on a picture
// already read and fitted; its files go through the run's one writer, so a run
// that fails leaves none of them behind.
#pragma once

#include "core/conversion_run.h"
#include "core/tool_options.h"
#include "image/rgb_picture.h"

namespace tavelin {

// The exit status: 0 when every file was written. shown_input names the input
// in the messages.
[[nodiscard]] int run_optimised(ConversionRun& run, const RgbPicture& picture, const ToolOptions& options,
                                const std::string& shown_input);

}  // namespace tavelin
