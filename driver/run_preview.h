// The --preview of a conversion: one PNG showing what the run wrote, as
// tavelin-view shows it (a captioned sheet when the run wrote several pictures).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "core/conversion_run.h"
#include "core/file_names.h"
#include "driver/run_files.h"

namespace tavelin {

// The files a run created in the order a preview shows them: screens, then the
// 3200-colour files, the half screens, the preview and the kept 256-colour
// picture, whatever order the stages wrote them in.
[[nodiscard]] std::vector<std::string> in_display_order(const FileNames& names,
                                                        const std::vector<std::string>& created);
// The preview's name, always name.preview.png: one rule, whatever the input,
// so that a preview never takes the name of the user's own name.png.
[[nodiscard]] std::string preview_name(const std::string& base_name);

// Draws the files of the run named in `shown`, in that order, from the bytes
// the run kept of them in `files` (decoded by the library, as tavelin-view
// decodes them), and writes the PNG at png_path as one more output of the
// run, so it reaches its name only with them, when the whole run has
// succeeded. Prints its "created" line; on failure prints why. False on failure.
[[nodiscard]] bool write_run_preview(ConversionRun& run, const RunFiles& files, const std::vector<std::string>& shown,
                                     const std::string& png_path);

}  // namespace tavelin
