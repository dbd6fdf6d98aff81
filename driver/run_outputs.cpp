#include "driver/run_outputs.h"

#include <system_error>

namespace tavelin {

namespace {

OutputState state_of(const std::string& path) {
    OutputState state{path, std::nullopt, 0};
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return state;
    const auto written = std::filesystem::last_write_time(path, error);
    if (error) return state;
    state.written = written;
    state.size = std::filesystem::file_size(path, error);
    return state;
}

}  // namespace

OutputSnapshot snapshot_outputs(const FileNames& names) {
    const std::string* paths[] = {&names.shr_path,      &names.voc_path,         &names.vox_path, &names.sh2_path,
                                  &names.sh3_path,      &names.vo3_path,         &names.top_half_path,
                                  &names.bottom_half_path, &names.dib_path,      &names.temp_256_path};
    OutputSnapshot snapshot;
    for (const std::string* path : paths) snapshot.push_back(state_of(*path));
    return snapshot;
}

std::vector<std::string> files_created_since(const OutputSnapshot& before) {
    std::vector<std::string> created;
    for (const OutputState& old : before) {
        const OutputState now = state_of(old.path);
        if (now.written && (!old.written || *now.written != *old.written || now.size != old.size))
            created.push_back(old.path);
    }
    return created;
}

}  // namespace tavelin
