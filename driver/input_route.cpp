#include "driver/input_route.h"

#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/file_path.h"
#include "core/unique_tag.h"
#include "driver/input_name.h"
#include "file/binary_file.h"
#include "read/bmp_reader.h"
#include "read/input_file.h"
#include "read/format_detection.h"

namespace tavelin {

namespace {

namespace fs = std::filesystem;

// Fresh names clash only by a chance of one in 2^64; three tries are plenty.
constexpr int probe_tries = 3;

bool is_other_picture(PictureFormat format) {
    // Every format but BMP has its own reader, and is fitted to a screen.
    return format != PictureFormat::unknown && format != PictureFormat::bmp;
}

bool declined_bmp(const InputFile& input) {
    return input.format == PictureFormat::bmp && screen_reader_declines(input.picture);
}

std::string in_output_folder(const std::string& base, const std::string& folder) {
    if (folder.empty()) return base;
    return file_path_text(file_path(folder) / file_path(base).filename());
}

}  // namespace

std::string cut_last_extension(const std::string& name) {
    const auto folder_end = name.find_last_of("/\\");
    const auto name_start = folder_end == std::string::npos ? 0 : folder_end + 1;
    const auto dot = name.rfind('.');
    if (dot == std::string::npos || dot <= name_start) return name;
    return name.substr(0, dot);
}

InputRoute choose_input_route(const std::string& name, const ToolOptions& options, RouteReading reading) {
    // The command line's rule names the input a BMP route reads; the headers
    // of the typed name tell whether it is another picture instead. When the
    // typed name is that input, a run reads it on as the cascade would, so
    // that the file is opened once.
    const std::string base = cut_bmp_extension(name);
    FileNames rule = build_file_names(base);
    read_typed_name_if_only_case_differs(rule, name);
    const std::string& input = rule.input_path;
    const bool fit_options = options.size_given || options.fit_given;
    const bool read_whole = input == name && (reading == RouteReading::keep_picture || fit_options);
    InputFile typed = read_input_file(name, read_whole ? InputReading::picture : InputReading::first_bytes);
    if (is_other_picture(typed.format))
        return {true, name, in_output_folder(cut_last_extension(name), options.output_dir), std::nullopt};
    InputFile other;
    if (input != name && fit_options) other = read_input_file(input, InputReading::picture);
    const bool fit = fit_options && declined_bmp(input == name ? typed : other);
    InputRoute route{fit, input, in_output_folder(base, options.output_dir), std::nullopt};
    if (reading == RouteReading::keep_picture && !fit && input == name) route.picture = std::move(typed.picture);
    return route;
}

// The conversion a picture gets: the one --mode names; without it the cascade
// for a BMP the command line's own rule reads as it is (no --size or --fit),
// the automatic choice for every other picture.
PictureMode mode_for_route(const InputRoute& route, const ToolOptions& options) {
    if (options.mode_given) return options.mode;
    return route.fitted || options.size_given || options.fit_given ? PictureMode::automatic : PictureMode::cascade;
}

FileNames names_for_route(const InputRoute& route) {
    FileNames names = build_file_names(route.base_name);
    names.input_path = route.input_path;
    names.saved_input_path = route.input_path;
    return names;
}

bool output_folder_usable(const std::string& folder) {
    std::vector<std::string> probes;
    for (int i = 0; i < probe_tries; ++i) probes.push_back(".tavelin-probe-" + unique_tag(16));
    return output_folder_usable(folder, probes);
}

bool output_folder_usable(const std::string& folder, const std::vector<std::string>& probe_names) {
    std::error_code error;
    if (!fs::is_directory(file_path(folder), error)) return false;
    for (const std::string& name : probe_names) {
        const std::string probe = file_path_text(file_path(folder) / file_path(name));
        errno = 0;
        BinaryFile file = BinaryFile::create_new(probe, probe);
        if (!file.is_open()) {
            // A name that is taken is another file's: leave it, try the next.
            if (errno == EEXIST) continue;
            return false;
        }
        const bool closed = file.close();
        remove_file(probe);
        return closed;
    }
    return false;
}

}  // namespace tavelin
