// The readers whose libraries a build may lack: WebP (libwebp), HEIF and AVIF
// (libheif), TIFF (libtiff). Each is built when CMake finds its library.
#pragma once

#include <string>

#include "read/format_detection.h"
#include "read/row_receiver.h"

namespace tavelin {

#ifdef TAVELIN_WEBP_READER
[[nodiscard]] std::string read_webp(ByteSource& bytes, PictureRows& rows);
#endif
#ifdef TAVELIN_HEIF_READER
// HEIF and AVIF alike; an AVIF picture needs libheif's AV1 decoder.
[[nodiscard]] std::string read_heif(ByteSource& bytes, PictureRows& rows);
#endif
#ifdef TAVELIN_TIFF_READER
[[nodiscard]] std::string read_tiff(ByteSource& bytes, PictureRows& rows);
#endif

// The reader of this build for the format; nullptr when the build has none.
[[nodiscard]] PictureReader optional_reader(PictureFormat format);

}  // namespace tavelin
