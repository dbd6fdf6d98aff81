// Settings of the long "--" options: capabilities beyond the option letters of
// the command-line grammar (other input formats, output folders, batch runs,
// optimised conversions, previews). Everything here starts off, so a command
// line without long options behaves exactly as before.
#pragma once

#include <cstddef>
#include <string>

#include "core/fit_settings.h"
#include "core/output_format.h"

namespace tavelin {

// --mode: the cascade of the option letters, or one optimised conversion;
// automatic is the most compatible file that shows the picture exactly, else
// the 3200-colour one.
enum class PictureMode { cascade, automatic, mode3200, shr, mode640 };
// --dither: standard is the one the benchmark chose (see README).
enum class DitherChoice { standard, fs, sierra, atkinson, ordered, none };

struct ToolOptions {
    bool help = false;     // --help, -h
    bool version = false;  // --version
    bool preview = false;  // --preview: a PNG of the outputs after a successful conversion
    bool quiet = false;    // --quiet: nothing on standard output

    // Any picture in: other formats, fitting, output folder, batch runs.
    FitSettings fit;          // --size=WxH, --fit=MODE, --background=RRGGBB
    bool size_given = false;  // --size or --fit was given: a BMP that the
    bool fit_given = false;   //   screen-size reader declines is fitted
    std::string output_dir;   // --output-dir=DIR; empty: beside the input
    int jobs = 0;             // --jobs=N: pictures of a batch converted at once; 0: one a usable processor
    // --mode=auto|3200|shr|640|cascade. Without it a screen-size BMP takes
    // the cascade and every other picture (or a BMP with --size or --fit) auto.
    PictureMode mode = PictureMode::cascade;
    bool mode_given = false;
    DitherChoice dither = DitherChoice::standard;  // --dither=fs|sierra|atkinson|ordered|none
    OutputFormat format = OutputFormat::raw;       // --format=raw|packed|apf
    std::string disk;                // --disk=IMAGE (.po, .2mg, .hdv): the files go onto a ProDOS disk image
    std::size_t disk_blocks = 1600;  // --disk-size=140K|800K|32M of a new image, in blocks of 512 bytes
    bool disk_size_given = false;
    std::string disk_folder;  // --disk-folder=NAME: a folder of the volume, upper case

    bool operator==(const ToolOptions&) const = default;
};

}  // namespace tavelin
