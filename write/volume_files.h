// A run's picture files put onto a ProDOS volume, as --disk and the browser
// page put them there.
//
// Names on the disk: the picture's base name as ProDOS takes it (upper case,
// letters, digits and periods, at most 11 characters) and the kind's letters,
// HOLIDAY.SHR, HOLIDAY.SH3. A name already on the disk is replaced when it
// holds a file of the same type and aux type that no picture of this run
// wrote; else the file gets a new name (HOLIDAY2.SHR), and the run says so.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tavelin/tavelin.hpp"
#include "write/disk_image_file.h"

namespace tavelin {

struct VolumeFile {
    std::string base;  // the picture's base name, its folder left out
    std::string kind;  // "SHR", "SH3"...
    std::uint8_t type = 0;
    std::uint16_t aux = 0;
    std::vector<std::uint8_t> bytes;
};

// The letters of a picture file's kind on the disk (HOLIDAY.SHR); nullptr for
// the files that stay off it (the BMP pictures, which have no ProDOS type).
[[nodiscard]] const char* volume_letters_of(api::FileKind kind);

// A count of blocks in kilobytes, as the disk's messages say it.
[[nodiscard]] std::string volume_kilobytes(std::size_t blocks);

// Puts the files onto the image at path, into the folder of that name (none:
// the top), in the order of their pictures' names; the lines that say where
// each went, or nothing with the message printed on err when they cannot all
// go on (the image is then not to be written).
[[nodiscard]] std::optional<std::vector<std::string>> put_volume_files(DiskImage& image, std::vector<VolumeFile> files,
                                                                       const std::string& path,
                                                                       const std::string& folder_name,
                                                                       const ProdosTime& when, std::ostream& err);

// A new disk image named name (its volume's name; a .2mg name gives the image
// its header) of total_blocks blocks, holding the files as a run's --disk would
// put them there; nothing, with the message printed, when they do not fit.
// Touches no file: the browser page makes its images with it.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> disk_image_holding(std::vector<VolumeFile> files,
                                                                          const std::string& name,
                                                                          std::size_t total_blocks,
                                                                          const ProdosTime& when, std::ostream& out);

}  // namespace tavelin
