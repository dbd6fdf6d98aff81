#include "driver/run_preview.h"

#include <algorithm>
#include "core/messages.h"
#include "write/output_failure.h"
#include "write/output_guard.h"
#include "write/pending_outputs.h"
#include "draw/group_sheet.h"
#include "write/png_writer.h"

namespace tavelin {

std::vector<std::string> in_display_order(const FileNames& names, const std::vector<std::string>& created) {
    const std::string* order[] = {&names.shr_path, &names.voc_path,     &names.vox_path,      &names.sh2_path,
                                  &names.sh3_path, &names.vo3_path,     &names.top_half_path, &names.bottom_half_path,
                                  &names.dib_path, &names.temp_256_path};
    std::vector<std::string> shown;
    for (const std::string* path : order)
        if (std::find(created.begin(), created.end(), *path) != created.end()) shown.push_back(*path);
    return shown;
}

std::string preview_name(const std::string& base_name) { return base_name + ".preview.png"; }

bool write_run_preview(ConversionRun& run, const std::vector<std::string>& created, const std::string& png_path) {
    // Drawn in the display's 4:3 shape, as a person will see the pictures.
    std::vector<PictureGroup> groups = group_picture_files(created);
    for (PictureGroup& group : groups)
        for (std::string& path : group.paths)
            if (std::string pending = pending_path_of(path, run.output_owner); !pending.empty())
                path = std::move(pending);
    const Decoded<RgbPicture> view = lay_out_view(groups, ViewLayout{1, true, false}, png_path);
    if (!view.ok()) {
        run.err << view.error;
        return false;
    }
    OutputGuard guard(run.output_owner);
    BinaryFile* file = guard.create(png_path);
    const bool written = file != nullptr && encode_png_into(*file, view.picture);
    if (!guard.finish(file) || !written) {
        run.err << format_message(msg::png_write_failed, png_path) << take_output_failure(run.output_owner);
        return false;
    }
    guard.keep();
    run.created_outputs.push_back(png_path);
    run.out << format_message(msg::preview_created, png_path);
    return true;
}

}  // namespace tavelin
