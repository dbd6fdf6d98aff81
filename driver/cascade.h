// The conversion cascade: stages tried in a fixed order until one ends it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/conversion_run.h"

namespace tavelin {

// The files a cascade keeps are written under temporary names: a caller other
// than tavelin_main puts them in place with commit_pending_outputs() (or
// removes them with discard_pending_outputs()) once its run is over.
//
// Runs the cascade from run.first_stage, prints the final message and returns
// the result of the last stage run.
// The picture is run.input(): the driver has read it into run.source.
[[nodiscard]] ConversionResult run_cascade(ConversionRun& run);

// Runs the cascade on the bytes of a BMP file made in memory (a picture of
// another format fitted to a screen size, say). shown_name names the input in
// the messages; the output names are run.names as the caller built them.
[[nodiscard]] ConversionResult run_cascade_on_bytes(ConversionRun& run, std::vector<std::uint8_t> bmp_bytes,
                                                    const std::string& shown_name);

}  // namespace tavelin
