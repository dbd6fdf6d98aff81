#include "core/file_names.h"

namespace tavelin {

namespace {

// The console build tags the screen files with their ProDOS type and aux type
// ($C1/$0000 for screens, $C1/$0002 for 3200-colour pictures); the DOS build
// cannot carry such names and looks for an upper-case input extension.
#ifdef TAVELIN_DOS_NAMES
constexpr const char* input_extension = ".BMP";
constexpr const char* screen_suffix = "";
constexpr const char* mode3200_suffix = "";
#else
constexpr const char* input_extension = ".bmp";
constexpr const char* screen_suffix = "#C10000";
constexpr const char* mode3200_suffix = "#C10002";
#endif

// The name of a file of this kind ("SHR") in a $C0 format.
std::string packed_name(const std::string& base_name, const char* kind, const char* type_suffix) {
#ifdef TAVELIN_DOS_NAMES
    (void)type_suffix;
    return base_name + (std::string(kind) == "SHR" ? "" : kind) + ".PNT";
#else
    return base_name + "." + kind + type_suffix;
#endif
}

}  // namespace

std::string cut_bmp_extension(const std::string& name) {
    std::string::size_type cut = std::string::npos;
    for (std::string::size_type i = 0; i + 1 < name.size(); ++i)
        if (name[i] == '.' && (name[i + 1] == 'B' || name[i + 1] == 'b')) cut = i;
    return cut == std::string::npos ? name : name.substr(0, cut);
}

FileNames build_file_names(const std::string& base_name) {
    FileNames n;
    n.base_name = base_name;
    n.input_path = base_name + input_extension;
    n.saved_input_path = n.input_path;
    n.shr_path = base_name + ".SHR" + screen_suffix;
    n.voc_path = base_name + ".VOC" + screen_suffix;
    n.vox_path = base_name + ".VOX" + screen_suffix;
    n.sh2_path = base_name + ".SH2" + screen_suffix;
    n.sh3_path = base_name + ".SH3" + mode3200_suffix;
    n.vo3_path = base_name + ".VO3" + mode3200_suffix;
    n.top_half_path = base_name + ".4HT" + screen_suffix;
    n.bottom_half_path = base_name + ".4HB" + screen_suffix;
    n.dib_path = base_name + ".dib";
    n.temp_256_path = base_name + ".256";
    return n;
}

void use_output_format(FileNames& n, OutputFormat format) {
    if (format == OutputFormat::raw) return;
    const char* suffix = format == OutputFormat::packed ? "#C00001" : "#C00002";
    const std::string& b = n.base_name;
    n.shr_path = packed_name(b, "SHR", suffix);
    n.voc_path = packed_name(b, "VOC", suffix);
    n.vox_path = packed_name(b, "VOX", suffix);
    n.sh2_path = packed_name(b, "SH2", suffix);
    n.top_half_path = packed_name(b, "4HT", suffix);
    n.bottom_half_path = packed_name(b, "4HB", suffix);
    if (format != OutputFormat::apf) return;
    n.sh3_path = packed_name(b, "SH3", suffix);
    n.vo3_path = packed_name(b, "VO3", suffix);
}

}  // namespace tavelin
