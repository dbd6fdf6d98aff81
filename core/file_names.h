// The names of every file one run may read or write, built from the input name.
#pragma once

#include <string>

#include "core/output_format.h"

namespace tavelin {

struct FileNames {
    std::string base_name;
    std::string input_path;
    std::string saved_input_path;
    std::string shr_path;
    std::string voc_path;
    std::string vox_path;
    std::string sh2_path;
    std::string sh3_path;
    std::string vo3_path;
    std::string top_half_path;
    std::string bottom_half_path;
    std::string dib_path;
    std::string temp_256_path;
};

// Ends the name at the last '.' that is followed by 'B' or 'b'.
std::string cut_bmp_extension(const std::string& name);

// Builds all names from base_name (input_path and saved_input_path included).
FileNames build_file_names(const std::string& base_name);

// Renames the screen and 3200-colour files for their format: the type suffix
// of what they become ("#C00001", "#C00002"), or in the DOS build the ".PNT"
// of the $C0 files, the kind's letters moved into the name (photo.PNT,
// photoVOX.PNT, photoSH3.PNT). Raw files keep their names.
void use_output_format(FileNames& names, OutputFormat format);

}  // namespace tavelin
