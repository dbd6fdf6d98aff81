// The pictures on a ProDOS disk image, for the viewer: every file of type $C0
// or $C1 in any folder, named as the viewer shows them beside the image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tavelin {

// True when the name ends in .po, .2mg or .hdv (any case).
[[nodiscard]] bool is_disk_image_name(const std::string& path);

struct DiskFile {
    std::string name;  // image-FOLDER-NAME#TTAAAA beside the image
    std::vector<std::uint8_t> bytes;
};

struct DiskPictures {
    std::vector<DiskFile> files;  // in the order of the image's folders
    std::string message;          // a whole line when the image cannot be read
};

[[nodiscard]] DiskPictures disk_pictures(const std::string& image_path);

}  // namespace tavelin
