// Pictures shown from the machine's files, as tavelin-view and the converter's
// --preview show them: the files grouped and decoded by the library
// (tavelin::api::group_files, tavelin::api::decode), laid out as one picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "draw/sheet_layout.h"
#include "read/decoded_picture.h"
#include "tavelin/tavelin.hpp"

namespace tavelin {

// One picture shown: its files (one, or two in the join's order)
// as the library groups them, and the caption it gives them.
struct ShownGroup {
    api::Join join = api::Join::single;
    std::vector<std::string> paths;
    std::string caption;
    // The files' bytes, when they come from elsewhere than the paths (a disk
    // image, or the files a conversion has just made): paths are then only
    // their names.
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

// Decodes the groups as the layout says and lays them out as one picture for
// png_path (a sheet when the layout asks for one or there are several).
// `sizes` are the groups' own from shown_sizes, so that a picture too large
// is refused before any is enlarged. On failure the error is the message line
// of the first (png_path names the picture in it).
[[nodiscard]] Decoded<RgbPicture> lay_out_shown(const std::vector<ShownGroup>& groups,
                                                const std::vector<ViewSize>& sizes, const ViewLayout& layout,
                                                const std::string& png_path);

// The groups laid out as above and written as one PNG for png_path, an output
// of the run `owner` that the caller puts in place. Returns the message line
// of the first failure, empty on success.
[[nodiscard]] std::string write_shown_png(const std::vector<ShownGroup>& groups, const std::vector<ViewSize>& sizes,
                                          const ViewLayout& layout, const std::string& png_path, std::uint64_t owner);

}  // namespace tavelin
