// The pictures on a ProDOS disk image, for the viewer: every file of type $C0
// or $C1 in any folder, grouped as files on a disk of the computer's are.
#pragma once

#include <string>
#include <vector>

#include "shr/shr_picture_file.h"

namespace tavelin {

// True when the name ends in .po, .2mg or .hdv (any case).
[[nodiscard]] bool is_disk_image_name(const std::string& path);

struct DiskPictures {
    std::vector<PictureGroup> groups;  // with their bytes; named image-FOLDER-NAME#TTAAAA beside the image
    std::string message;               // a whole line when the image cannot be read
};

[[nodiscard]] DiskPictures disk_pictures(const std::string& image_path);

}  // namespace tavelin
