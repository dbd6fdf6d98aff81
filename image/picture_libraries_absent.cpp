// The build without the picture libraries: the readers of PNG, JPEG and GIF
// stand here in place of png_reader.cpp, jpeg_reader.cpp and gif_reader.cpp,
// and report through the normal error path that this build reads BMP pictures
// only. The PNG writer stands in for png_writer.cpp; nothing reaches it, as
// the options that write PNG files are refused first (long_options.cpp) and
// the viewer is not built.
#include "image/picture_libraries.h"

#include <string>

#include "core/messages.h"
#include "image/gif_reader.h"
#include "image/jpeg_reader.h"
#include "image/png_reader.h"
#include "image/png_writer.h"

namespace tavelin {

bool picture_libraries_built() { return false; }

std::string read_png(ByteSource&, PictureRows&) { return std::string(msg::reason_bmp_only_build); }

std::string read_jpeg(ByteSource&, PictureRows&) { return std::string(msg::reason_bmp_only_build); }

std::string read_gif(ByteSource&, PictureRows&) { return std::string(msg::reason_bmp_only_build); }

bool write_png(const std::string&, const RgbPicture&, std::ostream&) { return false; }

bool write_pending_png(const std::string&, const RgbPicture&, std::uint64_t) { return false; }

bool encode_png_into(BinaryFile&, const RgbPicture&) { return false; }

}  // namespace tavelin
