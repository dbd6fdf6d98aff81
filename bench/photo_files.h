// The photos the photo benchmark draws for itself: a camera-like picture
// (gradients, hard-edged shapes, fine texture, a little sensor noise) drawn a
// row at a time and written as JPEG (baseline or progressive), PNG
// (interlaced or not) and GIF, at any size, without the picture ever being
// held whole.
#pragma once

#include <cstdint>
#include <string>

#include "read/rgb_picture.h"

namespace tavelin::bench {

enum class PhotoFormat { jpeg, progressive_jpeg, png, interlaced_png, gif };

// Row y of the width x height picture, 3 bytes a pixel.
void draw_camera_row(int width, int height, int y, std::uint8_t* rgb);

// Writes the width x height picture to path; false when it cannot.
bool write_photo(const std::string& path, PhotoFormat format, int width, int height);

// Writes a picture held in memory (the photo already fitted) in the format.
bool write_picture(const std::string& path, PhotoFormat format, const RgbPicture& picture);

}  // namespace tavelin::bench
