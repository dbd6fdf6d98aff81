#include "driver/run_preview.h"

#include <algorithm>
#include "core/messages.h"
#include "show/shown_pictures.h"
#include "write/output_failure.h"
#include "write/output_guard.h"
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

namespace {

// The run's files under their final names, with the bytes the run kept of
// each (see RunFiles::bytes_kept): of a name made twice, the last file made.
std::vector<ShownGroup> groups_of_run(const ConversionRun& run, const RunFiles& files,
                                      const std::vector<std::string>& shown) {
    const std::vector<std::string>& made = run.created_outputs;
    std::vector<std::vector<std::uint8_t>> contents;
    for (const std::string& name : shown) {
        const auto last = std::find(made.rbegin(), made.rend(), name);
        const std::size_t at =
            last == made.rend() ? files.kept.size() : static_cast<std::size_t>(made.rend() - last) - 1;
        contents.push_back(at < files.kept.size() ? files.kept[at].bytes : std::vector<std::uint8_t>{});
    }
    return shown_groups(shown, std::move(contents));
}

}  // namespace

bool write_run_preview(ConversionRun& run, const RunFiles& files, const std::vector<std::string>& shown,
                       const std::string& png_path) {
    const std::vector<ShownGroup> groups = groups_of_run(run, files, shown);
    const ShownSizes sizes = shown_sizes(groups);
    // Drawn in the display's 4:3 shape, as a person will see the pictures.
    const Decoded<RgbPicture> view = sizes.problem.empty()
                                         ? lay_out_shown(groups, sizes.sizes, ViewLayout{1, true, false}, png_path)
                                         : Decoded<RgbPicture>::refused(sizes.problem);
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
