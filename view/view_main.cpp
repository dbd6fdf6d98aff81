#include "view/view_main.h"

#include "core/messages.h"
#include "image/binary_file.h"
#include "view/view_options.h"

namespace tavelin {

namespace {

// Each group's PNG name: the --output name for a single picture or a sheet,
// else one name from each group's first file.
std::vector<std::string> png_names(const ViewOptions& options, const std::vector<PictureGroup>& groups) {
    if (options.layout.sheet || groups.size() == 1)
        return {options.output.empty() ? default_png_name(groups.front().paths.front()) : options.output};
    std::vector<std::string> names;
    for (const PictureGroup& group : groups) names.push_back(default_png_name(group.paths.front()));
    return names;
}

// The first decoding failure among the groups, so that nothing is written
// when any file cannot be shown.
std::string first_unreadable(const std::vector<PictureGroup>& groups) {
    for (const PictureGroup& group : groups)
        if (PictureFile file = decode_picture_group(group); !file.picture) return file.message;
    return {};
}

}  // namespace

std::string default_png_name(const std::string& file) {
    const auto hash = file.rfind('#');
    const bool typed = hash != std::string::npos && file.size() - hash == 7;
    return (typed ? file.substr(0, hash) : file) + ".png";
}

int view_main(const std::vector<std::string>& arguments, std::ostream& out) {
    const ViewOptions options = parse_view_options(arguments);
    if (!options.error.empty()) {
        out << options.error;
        return 1;
    }
    if (options.help || options.files.empty()) {
        out << msg::view_usage;
        return options.help ? 0 : 1;
    }
    const std::vector<PictureGroup> groups = group_picture_files(options.files);
    if (groups.size() > 1 && !options.layout.sheet && !options.output.empty()) {
        out << format_message(msg::view_needs_sheet, "--output");
        return 1;
    }
    if (std::string problem = first_unreadable(groups); !problem.empty()) {
        out << problem;
        return 1;
    }
    const std::vector<std::string> names = png_names(options, groups);
    const bool one_png = names.size() == 1;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::vector<PictureGroup> shown = one_png ? groups : std::vector<PictureGroup>{groups[i]};
        if (std::string problem = render_png(shown, options.layout, names[i]); !problem.empty()) {
            out << problem;
            for (std::size_t done = 0; done < i; ++done) remove_file(names[done]);
            return 1;
        }
    }
    for (const std::string& name : names) out << format_message(msg::png_created, name);
    return 0;
}

}  // namespace tavelin
