#include "view/view_main.h"

#include "core/messages.h"
#include "core/output_owner.h"
#include "show/shown_pictures.h"
#include "view/view_options.h"
#include "write/disk_pictures.h"
#include "write/interrupt_watch.h"
#include "write/output_failure.h"
#include "write/pending_outputs.h"

namespace tavelin {

namespace {

// Each group's PNG name: the --output name for a single picture or a sheet,
// else one name from each group's first file.
std::vector<std::string> png_names(const ViewOptions& options, const std::vector<ShownGroup>& groups) {
    if (!options.output.empty() && (options.layout.sheet || groups.size() == 1)) return {options.output};
    // A sheet of one disk image is named after the image.
    if (options.layout.sheet && options.files.size() == 1 && is_disk_image_name(options.files[0])) {
        const std::string& image = options.files[0];
        return {image.substr(0, image.rfind('.')) + ".png"};
    }
    if (options.layout.sheet || groups.size() == 1) return {default_png_name(groups.front().paths.front())};
    std::vector<std::string> names;
    for (const ShownGroup& group : groups) names.push_back(default_png_name(group.paths.front()));
    return names;
}

// The groups of the files named, a disk image's pictures in its place; the
// message of an image that cannot be read.
std::vector<ShownGroup> groups_of(const std::vector<std::string>& files, std::string& problem) {
    std::vector<ShownGroup> groups;
    std::vector<std::string> plain;
    const auto add = [&groups](std::vector<ShownGroup> more) {
        for (ShownGroup& g : more) groups.push_back(std::move(g));
    };
    const auto flush = [&] {
        add(shown_groups(plain));
        plain.clear();
    };
    for (const std::string& file : files) {
        if (!is_disk_image_name(file)) {
            plain.push_back(file);
            continue;
        }
        flush();
        DiskPictures disk = disk_pictures(file);
        if (!disk.message.empty() && problem.empty()) problem = disk.message;
        std::vector<std::string> names;
        std::vector<std::vector<std::uint8_t>> contents;
        for (DiskFile& f : disk.files) {
            names.push_back(std::move(f.name));
            contents.push_back(std::move(f.bytes));
        }
        add(shown_groups(names, std::move(contents)));
    }
    flush();
    return groups;
}

}  // namespace

std::string default_png_name(const std::string& file) {
    const auto hash = file.rfind('#');
    const bool typed = hash != std::string::npos && file.size() - hash == 7;
    return (typed ? file.substr(0, hash) : file) + ".png";
}

int view_main(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
    const ViewOptions options = parse_view_options(arguments);
    if (!options.error.empty()) {
        err << options.error;
        return 1;
    }
    if (options.help) {
        out << msg::view_help;
        return 0;
    }
    if (options.version) {
        out << msg::view_version;
        return 0;
    }
    if (options.files.empty()) {
        err << msg::view_usage;
        return 1;
    }
    std::string unreadable_disk;
    const std::vector<ShownGroup> groups = groups_of(options.files, unreadable_disk);
    if (!unreadable_disk.empty()) {
        err << unreadable_disk;
        return 1;
    }
    if (groups.size() > 1 && !options.layout.sheet && !options.output.empty()) {
        err << format_message(msg::view_needs_sheet, "--output");
        return 1;
    }
    // Nothing is written when any file cannot be shown.
    const ShownSizes shown_at_own_size = shown_sizes(groups);
    if (!shown_at_own_size.problem.empty()) {
        err << shown_at_own_size.problem;
        return 1;
    }
    const std::vector<std::string> names = png_names(options, groups);
    // A signal while a PNG is written removes its temporary file.
    const InterruptCleanup cleanup;
    // Every PNG goes in place together, once all are written: a failure leaves
    // each earlier file of those names as it was.
    const std::uint64_t owner = next_output_owner();
    const bool one_png = names.size() == 1;
    std::string problem;
    for (std::size_t i = 0; i < names.size() && problem.empty(); ++i) {
        const std::vector<ShownGroup> shown = one_png ? groups : std::vector<ShownGroup>{groups[i]};
        const std::vector<ViewSize> sizes =
            one_png ? shown_at_own_size.sizes : std::vector<ViewSize>{shown_at_own_size.sizes[i]};
        problem = write_shown_png(shown, sizes, options.layout, names[i], owner);
    }
    if (problem.empty() && !commit_pending_outputs(owner)) {
        // The commit notes which file it could not put in place, and why.
        problem = take_output_failure(owner);
        if (problem.empty()) problem = format_message(msg::png_write_failed, names.front());
    }
    if (!problem.empty()) discard_pending_outputs(owner);
    report_leftovers(owner, err);
    (void)take_output_failure(owner);
    if (!problem.empty()) {
        err << problem;
        return 1;
    }
    for (const std::string& name : names) out << format_message(msg::png_created, name);
    return 0;
}

int view_main(const std::vector<std::string>& arguments, std::ostream& out) { return view_main(arguments, out, out); }

}  // namespace tavelin
