#include "driver/run_preview.h"

#include "core/messages.h"
#include "image/picture_view.h"

namespace tavelin {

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
