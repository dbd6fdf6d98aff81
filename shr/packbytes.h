// PackBytes, the run-length packing of the machine's packed pictures. Each run
// starts with a flag byte whose top two bits say what follows and whose low six
// bits hold a count n - 1 (n from 1 to 64):
//
//   00nnnnnn  n bytes, copied as they stand
//   01nnnnnn  one byte, repeated n times
//   10nnnnnn  four bytes, repeated n times (4n bytes)
//   11nnnnnn  one byte, repeated 4n times
//
// The packer never lets a run cross a chunk boundary (see pack_bytes), so a
// reader that unpacks a chunk at a time reads the same bytes as one that
// unpacks the whole stream.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tavelin {

enum class UnpackStatus {
    ok,        // every packed byte was used and fitted
    past_end,  // a run needs bytes beyond the end of the packed data
    overflow,  // a run makes more bytes than the output has room for
};

struct UnpackResult {
    UnpackStatus status = UnpackStatus::ok;
    std::size_t produced = 0;  // bytes written to the output
};

// Unpacks all of packed into output. Stops at the first run that does not fit;
// the output beyond `produced` is left as it was.
[[nodiscard]] UnpackResult unpack_bytes(std::span<const std::uint8_t> packed, std::span<std::uint8_t> output);

// The shortest PackBytes stream of bytes in which no run crosses a multiple of
// chunk bytes from the start, or any of the offsets in breaks, appended to out.
// The screen's pixel lines are its chunks: a reader that unpacks line by line,
// and the toolbox unpacking any whole stream, both read it.
void pack_bytes(std::span<const std::uint8_t> bytes, std::size_t chunk, std::span<const std::size_t> breaks,
                std::vector<std::uint8_t>& out);

// The same with no boundary but the end: one scan line, packed on its own.
void pack_bytes(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out);

}  // namespace tavelin
