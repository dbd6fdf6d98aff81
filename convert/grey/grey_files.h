// Input and output files as both grey stages make them: they take the same
// pictures and make the same set of screens.
#pragma once

#include <string_view>
#include <vector>

#include "convert/common/stage_work.h"
#include "core/conversion_run.h"
#include "core/outcome.h"
#include "read/bmp_reader.h"

namespace tavelin {

// Opens the input and reads its headers into header; an 8-bit or 24-bit picture of 320 x 200
// or 640 x 400 passes, and an 8-bit one has its colour table read into
// table (never snapped). Otherwise the stage's result: not applicable for
// other depths or headers, no_3200_size for 320 x 400 and 640 x 200,
// bad_size for any other size, input_error for a missing or short file.
[[nodiscard]] Outcome open_grey_input(BmpReader& reader, const StagePicture& picture, BmpHeader& header,
                                      ColorTable& table);

// The 200 or 400 pixel rows of the picture, bottom first, where the picture
// holds them; false on a short read (nothing is converted before all are had).
[[nodiscard]] bool take_grey_rows(const BmpHeader& header, BmpReader& reader, std::vector<const std::uint8_t*>& rows);

// The screens of a grey stage in the order they are made: the SHR file and,
// for a 400-line picture, top then bottom half or VOX then VOC.
[[nodiscard]] std::vector<FileKind> grey_screen_files(const ConversionRun& run, const BmpHeader& header);

// A grey stage's screens: the main one (of a 400-line picture, each pair of
// lines together), and of a 400-line picture the odd lines (the VOX field)
// and the even ones (the VOC field).
struct GreyPlanes {
    Plane main = screen_plane();
    Plane odd = screen_plane();
    Plane even = screen_plane();
};

// How a stage names the further screens of a 400-line picture in its messages.
struct GreyScreenLabels {
    std::string_view top_half;
    std::string_view bottom_half;
    std::string_view voc;
    std::string_view vox;
};

// Adds the further screens of a 400-line picture after the main one, each
// with the one palette and its message: the two half screens with split
// output, else the VOX field and the VOC field.
void add_grey_extra_screens(const ConversionRun& run, const BmpHeader& header, StageWork& work, int mode_width,
                            const GreyScreenLabels& labels, const GreyPlanes& planes, const PaletteBlock& palette);

}  // namespace tavelin
