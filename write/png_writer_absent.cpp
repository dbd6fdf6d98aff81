// The build without the picture libraries: the PNG writer stands here in place
// of png_writer.cpp. Nothing reaches it, as the options that write PNG files are
// refused first (long_options.cpp) and the viewer is not built.
#include <cstdint>
#include <ostream>
#include <string>

#include "write/png_writer.h"

namespace tavelin {

bool write_png(const std::string&, const RgbPicture&, std::ostream&) { return false; }

bool write_pending_png(const std::string&, const RgbPicture&, std::uint64_t) { return false; }

bool encode_png_into(BinaryFile&, const RgbPicture&) { return false; }

}  // namespace tavelin
