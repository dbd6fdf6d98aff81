// The machine's packed pictures, read (shr/packed_files.h writes them):
//
// $C0/$0001, a packed screen: the 32768 bytes of a screen file (see
// core/screen_layout.h) packed with PackBytes (shr/packbytes.h) as one stream.
//
// $C0/$0002, a picture file: a list of blocks, each
//   offset 0  4 bytes   length of the block, these 4 bytes included (little-endian)
//   offset 4  1 byte    length n of the block's kind name, then n characters
// The "MAIN" block holds, after its name (all words little-endian):
//   master mode (word; bit 7 = 640 mode), pixels per line (word),
//   number of colour tables t (word), t tables of 16 colour words,
//   number of lines m (word), m directory entries (packed length word,
//   mode word whose low byte is the line's control byte),
//   then the m lines, each packed on its own.
// A "MULTIPAL" block gives a 3200-colour picture a palette for every line:
//   number of tables m (word, one per line), m tables of 16 colour words,
//   colour 0 first; the lines then show those in place of MAIN's tables.
// Other blocks are passed over.
#pragma once

#include "read/decoded_picture.h"
#include "read/rgb_picture.h"
#include "shr/screen_decoder.h"

namespace tavelin {

[[nodiscard]] Decoded<RgbPicture> decode_packed_screen(ByteView bytes);

// True when bytes start like a block list: a block of sane length whose kind
// name is printable text. The decoder below then says what is wrong, if anything.
[[nodiscard]] bool looks_like_block_list(ByteView bytes);
[[nodiscard]] Decoded<RgbPicture> decode_apf_picture(ByteView bytes);

}  // namespace tavelin
