// The raw file a packed screen or a picture file of blocks stands for, worked
// out here from the file's layout alone (only the PackBytes runs go through
// the program's unpacker), so that a test can hold the writer to it.
#pragma once

#include <optional>

#include "tests/support/bmp_builder.h"

namespace tavelin::test {

// A packed screen ($C0/$0001) unpacked: the 32768-byte screen file.
[[nodiscard]] std::optional<Bytes> unpack_packed_screen(const Bytes& file);
// A picture file ($C0/$0002): a 32768-byte screen file, or with a MULTIPAL
// block a 38400-byte 3200-colour file.
[[nodiscard]] std::optional<Bytes> unpack_picture_file(const Bytes& file);

}  // namespace tavelin::test
