#include "draw/group_sheet.h"

#include <algorithm>

#include "core/messages.h"

namespace tavelin {

Decoded<RgbPicture> lay_out_view(const std::vector<PictureGroup>& groups, const ViewLayout& layout,
                                 const std::string& png_path) {
    const auto refused = [](std::string message) { return Decoded<RgbPicture>::refused(message); };
    std::vector<SheetEntry> entries;
    for (const PictureGroup& group : groups) {
        Decoded<RgbPicture> file = decode_picture_group(group);
        if (!file.ok()) return refused(file.error);
        entries.push_back({group.caption, std::move(file.picture)});
    }
    if (entries.empty()) return refused(format_message(msg::preview_nothing_to_show, png_path));
    const bool sheet = layout.sheet || entries.size() > 1;
    // Sizes are checked before any picture is enlarged.
    long sheet_width = 0;
    for (const SheetEntry& e : entries) {
        const ViewSize size = view_size(e.picture.width, e.picture.height, layout);
        if (!fits_view(size)) return refused(format_message(msg::view_picture_too_large, png_path));
        sheet_width += size.width;
    }
    if (sheet && sheet_width > largest_view_side) return refused(format_message(msg::view_picture_too_large, png_path));
    for (SheetEntry& e : entries) e.picture = enlarge_picture(e.picture, layout);
    if (sheet) return {compose_sheet(entries, std::max(2, layout.scale)), {}};
    return {std::move(entries.front().picture), {}};
}

}  // namespace tavelin
