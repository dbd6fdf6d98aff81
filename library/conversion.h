// The conversion of one picture on a run the public convert() has set up
// (library/convert.cpp): the settings, the names the messages give, the
// threads and where the files go (the run's OutputFiles: in memory, or a
// caller's sink). Every front end, the command line among them, converts
// through convert() and so through here: they make the same files and say the
// same lines.
#pragma once

#include <string>
#include <vector>

#include "core/conversion_run.h"
#include "core/picture_bytes.h"
#include "core/tool_options.h"
#include "read/rgb_picture.h"
#include "tavelin/tavelin.hpp"

namespace tavelin {

// How a conversion ended. The stages' own lines went to run.out as they were
// made; `closing` is what follows them, in order, for the caller to deliver.
struct ConversionEnd {
    ConversionResult result = ConversionResult::result_ok;
    std::vector<api::Message> closing;
};

// The cascade on a BMP file's bytes, whose name the messages give as
// run.names.saved_input_path.
[[nodiscard]] ConversionEnd convert_bmp(ConversionRun& run, PictureBytes bmp);

// The cascade on a picture already fitted to a screen size, whose pixels the
// stages read as they read a 24-bit BMP's rows, so that it takes a 24-bit
// BMP's routes. shown_input names it in the messages.
[[nodiscard]] ConversionEnd convert_fitted(ConversionRun& run, FittedPixels picture, const std::string& shown_input);

// One optimised conversion (--mode) of a picture of a screen size.
[[nodiscard]] ConversionEnd convert_optimised_mode(ConversionRun& run, FittedPixels picture, PictureMode mode,
                                                   DitherChoice dither, const std::string& shown_input);

}  // namespace tavelin
