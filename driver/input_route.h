// Which way a named input goes and what its outputs are called.
//
// A name that exists as typed and holds a PNG, JPEG or GIF is the input; its
// outputs are named after it without its last extension (photo.jpg gives
// photo.SHR...). Every other name follows the command line's own rule (cut at
// the last ".b", ".bmp" put back). Such a BMP goes to the cascade as it is,
// unless --size or --fit was given and it is a BMP that the screen-size
// reader declines (another size, compression, depth or header): then it is
// fitted too. With --output-dir the outputs go into that folder instead of
// beside the input.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/file_names.h"
#include "core/picture_bytes.h"
#include "core/tool_options.h"

namespace tavelin {

struct InputRoute {
    bool fitted = false;     // read by the picture readers and fitted to the screen
    std::string input_path;  // the file that is read
    std::string base_name;   // of every output, its folder included
    // The cascade's input as read while choosing the route, when it was read
    // then (RouteReading::keep_picture asked for, and the typed name is the
    // input), so that a run opens its input once. Absent: the cascade reads
    // input_path itself.
    std::optional<PictureBytes> picture;
};

// Whether the route keeps the input it read on the way (a run converts it)
// or only its name matters (a batch telling its pictures' names apart).
enum class RouteReading { names_only, keep_picture };

[[nodiscard]] InputRoute choose_input_route(const std::string& name, const ToolOptions& options,
                                            RouteReading reading = RouteReading::names_only);

// The conversion a picture gets: the one --mode names; without it the cascade
// for a BMP the command line's own rule reads as it is (no --size or --fit),
// the automatic choice for every other picture.
[[nodiscard]] PictureMode mode_for_route(const InputRoute& route, const ToolOptions& options);

// The names of every file of the run: outputs from the route's base name, the
// input as the route reads it.
[[nodiscard]] FileNames names_for_route(const InputRoute& route);

// The name without its last extension ("photo.jpg" -> "photo"); a dot that
// starts the file name or lies in a folder name is not an extension.
[[nodiscard]] std::string cut_last_extension(const std::string& name);

// true when the folder exists and a file can be created in it. The probe is
// a new file of a fresh name, removed at once; a file that has the name
// already is left as it is and the next name tried.
[[nodiscard]] bool output_folder_usable(const std::string& folder);
// The same with the probe names given, tried in turn.
[[nodiscard]] bool output_folder_usable(const std::string& folder, const std::vector<std::string>& probe_names);

}  // namespace tavelin
