// Reading any picture file and fitting it to a screen: the one step that turns
// a PNG, JPEG, GIF or BMP of any size into the screen-size picture that the
// cascade and the optimised conversions take. The reader is chosen by the
// file's first bytes; its rows go straight into the resampler (fit_rows.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "core/fit_settings.h"
#include "read/decoded_picture.h"
#include "read/row_receiver.h"
#include "read/rgb_picture.h"
#include "read/rgba_picture.h"

namespace tavelin {

class ByteSource;

// Reads the picture with the reader its first bytes call for: "" when read,
// else the reason.
[[nodiscard]] std::string read_picture_rows(ByteSource& bytes, PictureRows& rows);

// Decodes a whole file held in memory by its first bytes.
[[nodiscard]] DecodedPicture decode_picture(const std::uint8_t* data, std::size_t size);

// Reads and decodes the file at path.
[[nodiscard]] DecodedPicture read_picture_file(const std::string& path);

// The picture at settings.width x settings.height, or why the file could not be read.
using FittedPicture = Decoded<RgbPicture>;

// Reads the picture, lays it over the background colour and fits it to the
// screen. With keep_screen_size, a picture that already has one of the four
// screen sizes keeps it rather than being fitted to the settings' size. With
// threads of 2 or more, a large picture is resampled on a second thread while
// it is decoded (rows_on_helper.h); the result is the same.
[[nodiscard]] FittedPicture fit_picture_bytes(ByteSource& bytes, const FitSettings& settings,
                                              bool keep_screen_size = false, unsigned threads = 1);
[[nodiscard]] FittedPicture read_and_fit_picture(const std::string& path, const FitSettings& settings,
                                                 bool keep_screen_size = false, unsigned threads = 1);

// Reads the file and lays it over black, at the size it has: the source a
// conversion is measured against.
[[nodiscard]] FittedPicture read_source_picture(const std::string& path);

}  // namespace tavelin
