// Reading any Super Hi-Res picture file the viewer shows, and the pairs of files
// that make one picture. The kind of a file is found from its size and content
// first; its name (a "#C10000"-style type suffix, else the extension) only picks
// the message when the content matches no kind, or breaks a tie.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "read/decoded_picture.h"
#include "read/rgb_picture.h"
#include "shr/screen_decoder.h"
#include "tavelin/tavelin.hpp"

namespace tavelin {

enum class PictureKind { unknown, screen, mode3200, packed_screen, block_picture, bmp };

// The kind a file's name announces: the type suffix "#TTAAAA" (type $C1 aux
// $0000 a screen, $C1/$0002 a 3200-colour file, $C0/$0001 a packed screen,
// $C0/$0002 a block picture), else the extension.
[[nodiscard]] PictureKind kind_by_name(std::string_view name);

// Decodes a file's bytes; name is used only as said above. The error is a
// message pattern that takes the file's name.
[[nodiscard]] Decoded<RgbPicture> decode_picture_bytes(ByteView bytes, std::string_view name);

// Groups the files of these names (or paths) as the converter names its pairs
// (see tavelin::api::group_files), each group naming its files by index.
[[nodiscard]] std::vector<api::FileGroup> group_file_names(const std::vector<std::string>& names);

// The decoded pictures of a group's files (one, or two in the join's order:
// interlace fields, even lines first, or a top and a bottom half) made one as
// the join says; the error is a whole line naming the first file.
[[nodiscard]] Decoded<RgbPicture> join_pictures(api::Join join, std::vector<RgbPicture> pictures,
                                                std::string_view first_name);

}  // namespace tavelin
