// The converter's preview of a run's files: each group of files decoded and
// laid out as the viewer lays its pictures out (draw/sheet_layout.h).
#pragma once

#include <string>
#include <vector>

#include "draw/sheet_layout.h"
#include "read/decoded_picture.h"
#include "shr/shr_picture_file.h"

namespace tavelin {

// Decodes every group and lays the pictures out (a sheet when the layout asks
// for one or there are several): the picture, or as its error the message line
// of the first failure (png_path names the picture in it).
[[nodiscard]] Decoded<RgbPicture> lay_out_view(const std::vector<PictureGroup>& groups, const ViewLayout& layout,
                                               const std::string& png_path);

}  // namespace tavelin
