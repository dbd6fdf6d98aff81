// Reads a PNG file back for tests (libpng's simplified reading interface).
#pragma once

#include <optional>
#include <string>

#include "read/rgb_picture.h"

namespace tavelin::test {

// The picture in the file as 8-bit RGB, or nothing when it is not a readable PNG.
std::optional<RgbPicture> read_png(const std::string& path);

}  // namespace tavelin::test
