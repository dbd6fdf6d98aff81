// The viewer's pictures: its files' bytes decoded by the library
// (tavelin::api::decode) and laid out as one PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "draw/sheet_layout.h"
#include "tavelin/tavelin.hpp"

namespace tavelin {

// One picture the viewer shows: its files (one, or two in the join's order)
// as the library groups them, and the caption it gives them.
struct ShownGroup {
    api::Join join = api::Join::single;
    std::vector<std::string> paths;
    std::string caption;
    // The files' bytes, when they come from elsewhere than the paths (a disk
    // image): paths are then only their names.
    std::vector<std::vector<std::uint8_t>> contents;
};

// The pictures the files make (tavelin::api::group_files), in the order of
// their first files. contents, when given, holds each file's bytes.
[[nodiscard]] std::vector<ShownGroup> shown_groups(const std::vector<std::string>& paths,
                                                   std::vector<std::vector<std::uint8_t>> contents = {});

// Every group decoded at its own size: the sizes, or the message line of the
// first file that cannot be read or shown (then nothing is to be written).
struct ShownSizes {
    std::vector<ViewSize> sizes;  // one for each group
    std::string problem;
};
[[nodiscard]] ShownSizes shown_sizes(const std::vector<ShownGroup>& groups);

// Decodes the groups as the layout says and writes them as one PNG for
// png_path (a sheet when the layout asks for one or there are several), an
// output of the run `owner` that the caller puts in place. `sizes` are the
// groups' own from shown_sizes, so that a picture too large is refused before
// any is enlarged. Returns the message line of the first failure, empty on success.
[[nodiscard]] std::string write_shown_png(const std::vector<ShownGroup>& groups, const std::vector<ViewSize>& sizes,
                                          const ViewLayout& layout, const std::string& png_path, std::uint64_t owner);

}  // namespace tavelin
