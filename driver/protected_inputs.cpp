#include "driver/protected_inputs.h"

#include <filesystem>
#include <system_error>

#include "core/file_path.h"
#include "driver/run_preview.h"

namespace tavelin {

namespace {

bool same_file(const std::string& a, const std::string& b) {
    if (a == b) return true;
    std::error_code error;  // a name that does not exist is no file of anyone's
    return std::filesystem::equivalent(file_path(a), file_path(b), error);
}

}  // namespace

std::vector<std::string> possible_outputs(const FileNames& names, const ToolOptions& options) {
    std::vector<std::string> outputs{names.shr_path, names.voc_path, names.vox_path,      names.sh2_path,
                                     names.sh3_path, names.vo3_path, names.top_half_path, names.bottom_half_path};
    // Only the cascade makes the 24-bit preview and the temporary 256-colour picture.
    if (options.mode == PictureMode::cascade) {
        outputs.push_back(names.dib_path);
        outputs.push_back(names.temp_256_path);
    }
    if (options.preview) outputs.push_back(preview_name(names.base_name));
    return outputs;
}

std::optional<std::string> input_replaced_by(const std::vector<std::string>& outputs,
                                             const std::vector<std::string>& inputs) {
    for (const std::string& input : inputs)
        for (const std::string& output : outputs)
            if (same_file(output, input)) return input;
    return std::nullopt;
}

}  // namespace tavelin
