// The conversion cascade: stages tried in a fixed order until one ends it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/conversion_run.h"
#include "tavelin/tavelin.hpp"

namespace tavelin {

// The files a cascade keeps on disk are written under temporary names: a
// caller other than tavelin_main puts them in place with
// commit_pending_outputs() (or removes them with discard_pending_outputs())
// once its run is over.

// How the cascade ended: the result of the last stage run and the message
// that says so (none when that stage said all there is to say).
struct CascadeEnd {
    ConversionResult result = ConversionResult::result_ok;
    std::optional<api::Message> message;
    bool made_temp_256 = false;  // the temporary 256-colour picture was written
};

// Runs the cascade from run.settings.first_stage on the picture the caller has
// put in run.source. The stages' own lines go to run.out; the final
// message is the caller's to deliver.
[[nodiscard]] CascadeEnd cascade(ConversionRun& run);

// The same, with the final message printed on run.out.
[[nodiscard]] ConversionResult run_cascade(ConversionRun& run);

// Runs the cascade on the bytes of a BMP file held in memory (the fuzz
// targets convert so). shown_name names the input in
// the messages; the output names are run.names as the caller built them.
[[nodiscard]] ConversionResult run_cascade_on_bytes(ConversionRun& run, std::vector<std::uint8_t> bmp_bytes,
                                                    const std::string& shown_name);

}  // namespace tavelin
