// The 24-bit Windows DIB preview: a 54-byte header, no colour table, then rows
// of blue, green, red pixels, bottom row first (rows are 960 or 1920 bytes, so
// no padding). Each channel is a 4-bit screen level times 16.
#pragma once

#include <cstdint>

#include "core/bmp_written_header.h"

namespace tavelin {

inline constexpr std::size_t dib_header_bytes = bmp_written_header_bytes;
using DibHeader = BmpWrittenHeader;

DibHeader build_dib_header(std::uint32_t width, std::uint32_t height);

}  // namespace tavelin
