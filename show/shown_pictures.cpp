/*
 * Turns a list of files into one RGB picture or one PNG, with failures carried back as message
 * lines. shown_groups pairs the files, shown_sizes decodes each group at the default layout to
 * learn its size, and lay_out_shown decodes again at the wanted layout. The sizes passed on must
 * come from the same groups, since the size checks look at them alone. decode_group serves both
 * passes, so files without contents are read from disk twice.
 */
#include "show/shown_pictures.h"

#include <algorithm>
#include <cstring>

#include "core/messages.h"
#include "file/binary_file.h"
#include "tavelin/tavelin.hpp"
#include "write/png_writer.h"

namespace tavelin {

namespace {

// A group decoded by the library, or the message line of why it is not.
struct Shown {
    RgbPicture picture;
    std::string problem;
    bool too_large = false;
};

RgbPicture rgb_of(const api::DecodeResult& decoded) {
    RgbPicture picture(decoded.width, decoded.height);
    const std::size_t pixels = picture.rgb.size() / 3;
    // Drops the fourth byte of each pixel: pixel 2 goes from bytes 8 to 10 of the source to bytes
    // 6 to 8 here.
    for (std::size_t i = 0; i < pixels; ++i) std::memcpy(&picture.rgb[i * 3], &decoded.rgba[i * 4], 3);
    return picture;
}

// The group's files (their bytes from the group, a disk image's, or read from
// their paths) decoded at the layout's scale and shape.
Shown decode_group(const ShownGroup& group, const ViewLayout& layout) {
    // Holds the bytes loaded from disk until decode has run, as each ShownFile is given a pointer
    // and a size. Sized up front, so those pointers stay good.
    std::vector<std::vector<std::uint8_t>> read(group.paths.size());
    api::ShownPicture shown;
    shown.join = group.join;
    for (std::size_t i = 0; i < group.paths.size() && i < 2; ++i) {
        const std::string& path = group.paths[i];
        const std::vector<std::uint8_t>* bytes = i < group.contents.size() ? &group.contents[i] : &read[i];
        if (i >= group.contents.size() && !read_whole_file(path, api::largest_shown_file, read[i]))
            return {{}, format_message(msg::picture_unreadable, path)};
        (i == 0 ? shown.file : shown.second) = api::ShownFile{path, bytes->data(), bytes->size()};
    }
    const api::DecodeResult decoded = api::decode(shown, api::DecodeOptions{layout.scale, layout.aspect});
    if (!decoded.ok()) {
        // The last message is taken as the reason; a failure without messages is reported as lack
        // of memory.
        const std::string line =
            decoded.messages.empty() ? std::string(msg::not_enough_memory) : decoded.messages.back().text;
        return {{}, line, decoded.outcome == api::DecodeOutcome::too_large};
    }
    return {rgb_of(decoded), {}};
}

}  // namespace

std::vector<ShownGroup> shown_groups(const std::vector<std::string>& paths,
                                     std::vector<std::vector<std::uint8_t>> contents) {
    std::vector<ShownGroup> groups;
    for (api::FileGroup& g : api::group_files(paths)) {
        std::vector<std::size_t> files{g.first};
        // second is used only for a joined pair; a single file has just first.
        if (g.join != api::Join::single) files.push_back(g.second);
        ShownGroup group{g.join, {}, std::move(g.caption), {}};
        // Each file is in one group only: its bytes move there.
        for (const std::size_t i : files) {
            group.paths.push_back(paths[i]);
            // When contents is not empty it needs an entry for every path, as both share the index
            // i.
            if (!contents.empty()) group.contents.push_back(std::move(contents[i]));
        }
        groups.push_back(std::move(group));
    }
    return groups;
}

ShownSizes shown_sizes(const std::vector<ShownGroup>& groups) {
    ShownSizes shown;
    for (const ShownGroup& group : groups) {
        Shown one = decode_group(group, ViewLayout{});
        if (!one.problem.empty()) return {{}, std::move(one.problem)};
        shown.sizes.push_back({one.picture.width, one.picture.height});
    }
    return shown;
}

Decoded<RgbPicture> lay_out_shown(const std::vector<ShownGroup>& groups, const std::vector<ViewSize>& sizes,
                                  const ViewLayout& layout, const std::string& png_path) {
    const auto refused = [](std::string line) { return Decoded<RgbPicture>::refused(std::move(line)); };
    if (groups.empty()) return refused(format_message(msg::preview_nothing_to_show, png_path));
    const bool sheet = layout.sheet || groups.size() > 1;
    // Sizes are checked before any picture is enlarged.
    long sheet_width = 0;
    for (const ViewSize& own : sizes) {
        const ViewSize size = view_size(static_cast<int>(own.width), static_cast<int>(own.height), layout);
        if (!fits_view(size)) return refused(format_message(msg::view_picture_too_large, png_path));
        sheet_width += size.width;
    }
    // Only a sheet sets pictures side by side, so a single one has already passed its check above.
    if (sheet && sheet_width > largest_view_side) return refused(format_message(msg::view_picture_too_large, png_path));
    std::vector<SheetEntry> entries;
    for (const ShownGroup& group : groups) {
        Shown one = decode_group(group, layout);
        // Tested before problem, which is filled in this case too, so that the message names
        // png_path.
        if (one.too_large) return refused(format_message(msg::view_picture_too_large, png_path));
        if (!one.problem.empty()) return refused(std::move(one.problem));
        entries.push_back({group.caption, std::move(one.picture)});
    }
    // A sheet is composed at scale 2 or more: 1 becomes 2, while 3 stays 3.
    if (sheet) return {compose_sheet(entries, std::max(2, layout.scale)), {}};
    return {std::move(entries.front().picture), {}};
}

std::string write_shown_png(const std::vector<ShownGroup>& groups, const std::vector<ViewSize>& sizes,
                            const ViewLayout& layout, const std::string& png_path, std::uint64_t owner) {
    const Decoded<RgbPicture> shown = lay_out_shown(groups, sizes, layout, png_path);
    if (!shown.ok()) return shown.error;
    if (!write_pending_png(png_path, shown.picture, owner)) return format_message(msg::png_write_failed, png_path);
    return {};
}

}  // namespace tavelin
