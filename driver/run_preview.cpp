#include "driver/run_preview.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "core/file_path.h"
#include "core/messages.h"
#include "image/picture_view.h"

namespace tavelin {

std::vector<std::string> in_display_order(const FileNames& names, const std::vector<std::string>& created) {
    const std::string* order[] = {&names.shr_path,      &names.voc_path,         &names.vox_path, &names.sh2_path,
                                  &names.sh3_path,      &names.vo3_path,         &names.top_half_path,
                                  &names.bottom_half_path, &names.dib_path,      &names.temp_256_path};
    std::vector<std::string> shown;
    for (const std::string* path : order)
        if (std::find(created.begin(), created.end(), *path) != created.end()) shown.push_back(*path);
    return shown;
}

std::string preview_name(const std::string& base_name, const std::string& input_path) {
    const std::string plain = base_name + ".png";
    std::error_code error;
    const bool is_input = plain == input_path || std::filesystem::equivalent(file_path(plain), file_path(input_path), error);
    return is_input ? base_name + ".preview.png" : plain;
}

bool write_run_preview(const std::vector<std::string>& created, const std::string& png_path, std::ostream& out) {
    const std::string problem = render_png(group_picture_files(created), ViewLayout{}, png_path);
    if (!problem.empty()) {
        out << problem;
        return false;
    }
    out << format_message(msg::preview_created, png_path);
    return true;
}

}  // namespace tavelin
