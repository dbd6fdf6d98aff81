// No output of a run may replace one of its inputs: a picture named like one
// of the outputs (a PNG called photo.dib, a batch that holds photo.jpg and
// photo.preview.png with --preview) is refused before anything is written.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/file_names.h"
#include "core/tool_options.h"

namespace tavelin {

// Every name a run with these names and options (its mode as mode_for_route
// chose it) may write, the preview included.
[[nodiscard]] std::vector<std::string> possible_outputs(const FileNames& names, const ToolOptions& options);

// The first input that one of the outputs would replace: the same name, or
// another name of the same file (a case-insensitive file system, a hard link).
[[nodiscard]] std::optional<std::string> input_replaced_by(const std::vector<std::string>& outputs,
                                                           const std::vector<std::string>& inputs);

}  // namespace tavelin
