// The few file calls whose form differs between systems, so that everything
// OS-specific about committing files lives in platform_file_calls.cpp. Each
// returns false with errno telling why, and none goes through the test seam
// (binary_file.h's rename_file, link_file and remove_file do).
#pragma once

#include <string>

namespace tavelin {

// Renames `from` to `to`, replacing in one step a file that has the name.
[[nodiscard]] bool rename_replacing(const std::string& from, const std::string& to);
// Makes `to` (which must be free) a second name of the file `from`.
[[nodiscard]] bool hard_link(const std::string& from, const std::string& to);
// Removes the name; a name already missing counts as removed.
[[nodiscard]] bool remove_name(const std::string& path);

}  // namespace tavelin
