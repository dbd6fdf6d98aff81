// The names of every file one run may read or write, built from the input name.
#pragma once

#include <string>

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

}  // namespace tavelin
