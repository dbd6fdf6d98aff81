/*
 * Builds the preview's header with the shared BMP header builder, fixed at 24 bits.
 */
#include "write/dib_preview.h"

namespace tavelin {

DibHeader build_dib_header(std::uint32_t width, std::uint32_t height) { return build_bmp_header(width, height, 24, 0); }

}  // namespace tavelin
