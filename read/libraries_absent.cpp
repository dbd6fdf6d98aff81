// The build without the picture libraries: the readers of PNG, JPEG and GIF
// stand here in place of png_reader.cpp, jpeg_reader.cpp and gif_reader.cpp,
// and report through the normal error path that this build reads BMP pictures
// only. The PNG writer's stand-in is write/png_writer_absent.cpp.
#include "read/libraries_built.h"

#include <string>

#include "core/messages.h"
#include "read/gif_reader.h"
#include "read/jpeg_reader.h"
#include "read/png_reader.h"

namespace tavelin {

bool picture_libraries_built() { return false; }

std::string read_png(ByteSource&, PictureRows&) { return std::string(msg::reason_bmp_only_build); }

std::string read_jpeg(ByteSource&, PictureRows&) { return std::string(msg::reason_bmp_only_build); }

std::string read_gif(ByteSource&, PictureRows&) { return std::string(msg::reason_bmp_only_build); }

}  // namespace tavelin
