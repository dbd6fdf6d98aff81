// The one place where a run creates files. Every output goes through here: it
// is created through the guard, written, closed and, once the whole stage has
// succeeded, kept and recorded in run.created_outputs, and only then are the
// stage's lines printed.
#pragma once

#include "core/conversion_run.h"
#include "image/stage_files.h"

namespace tavelin {

// Writes the stage's files in order, or (when its outcome is not ok) makes and
// removes those it had begun. Returns the stage's outcome, or result_output_error
// when a file could not be created, written or closed; either way none of the
// stage's files remains unless all went well.
[[nodiscard]] Outcome write_stage_files(ConversionRun& run, const StageWork& work);

// The bytes of a file as written (exposed for tests and the preview).
[[nodiscard]] std::vector<std::uint8_t> file_bytes(const FileContent& content);

// Removes a file the run created and kept earlier (the temporary picture), and
// drops it from run.created_outputs.
void remove_created_output(ConversionRun& run, const std::string& path);

}  // namespace tavelin
