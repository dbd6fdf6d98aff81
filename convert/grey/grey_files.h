// Input and output files as both grey stages open them: they take the same
// pictures and write the same set of screens.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "core/conversion_run.h"
#include "image/bmp_reader.h"
#include "image/output_guard.h"

namespace tavelin {

// Opens the input and reads its headers; an 8-bit or 24-bit picture of 320 x 200
// or 640 x 400 passes, and an 8-bit one has its colour table read into
// bmp_palette (never snapped). Otherwise the stage's result: not applicable for
// other depths or headers, no_brooks_size for 320 x 400 and 640 x 200,
// bad_size for any other size, input_error for a missing or short file.
[[nodiscard]] std::optional<ConversionResult> open_grey_input(ConversionRun& run, BmpReader& reader);

// The screens of a grey stage. A 400-line picture adds the two fields (VOX with
// the odd source lines, VOC with the even ones) or, with split output, the two
// half screens.
struct GreyOutputs {
    BinaryFile* shr = nullptr;
    BinaryFile* top_half = nullptr;
    BinaryFile* bottom_half = nullptr;
    BinaryFile* vox = nullptr;
    BinaryFile* voc = nullptr;
};

// Creates the SHR file and, for a 400-line picture, top then bottom half or
// VOX then VOC. false as soon as one cannot be created.
[[nodiscard]] bool create_grey_outputs(const ConversionRun& run, OutputGuard& guard, bool four_hundred,
                                       GreyOutputs& outputs);

// How a stage names the further screens of a 400-line picture in its messages.
struct GreyScreenLabels {
    const char* top_half;
    const char* bottom_half;
    const char* voc;
    const char* vox;
};

// Writes the further screens of a 400-line picture after the main one: the two
// half screens with split output, else the VOX field (odd source lines, in
// work_screen_2) and the VOC field (even ones, in work_screen_3). Adds each
// file's message to messages; false when a write or close failed.
[[nodiscard]] bool write_grey_extra_screens(ConversionRun& run, OutputGuard& guard, const GreyOutputs& o,
                                            int mode_width, const GreyScreenLabels& labels,
                                            std::vector<std::string>& messages);

}  // namespace tavelin
