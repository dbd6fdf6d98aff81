// Which files a run created, found from the outside: the run's output names are
// looked at before and after it. (A stand-in until the run keeps its own list
// of the files its writer created; only these two functions need to change.)
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/file_names.h"

namespace tavelin {

struct OutputState {
    std::string path;
    std::optional<std::filesystem::file_time_type> written;  // empty: no file
    std::uintmax_t size = 0;
};
using OutputSnapshot = std::vector<OutputState>;

// The state of every output name of the run, in the order the files are shown.
[[nodiscard]] OutputSnapshot snapshot_outputs(const FileNames& names);

// The output names that exist now and did not exist before, or were written
// since the snapshot.
[[nodiscard]] std::vector<std::string> files_created_since(const OutputSnapshot& before);

}  // namespace tavelin
