#include "shr/bmp_picture.h"

#include <cstdlib>

#include "core/bmp_header.h"
#include "core/messages.h"
#include "read/bmp_any_reader.h"
#include "read/reader_limits.h"

namespace tavelin {

namespace {

std::uint8_t shown_level(std::uint8_t channel) { return static_cast<std::uint8_t>((channel >> 4) * 17); }

// The kinds the converter writes: uncompressed, 24 or 8 bits a pixel, within
// the limits every reader keeps.
bool is_written_kind(const BmpHeader& header) {
    const bool depth_taken = header.is_plain_bmp_of_depth(24) || header.is_plain_bmp_of_depth(8);
    return depth_taken && picture_size_allowed(header.width, std::abs(std::int64_t{header.height}));
}

}  // namespace

bool looks_like_bmp(ByteView bytes) { return bytes.size() >= 2 && bytes[0] == 'B' && bytes[1] == 'M'; }

Decoded<RgbPicture> decode_bmp_picture(ByteView bytes) {
    if (bytes.size() < bmp_file_header_size + bmp_info_header_size || !is_written_kind(parse_bmp_header(bytes.data())))
        return Decoded<RgbPicture>::refused(msg::bmp_not_preview);
    // The pixels as the reader of every BMP decodes them; what is left to fail
    // there is the colour table or the rows the file does not hold.
    const DecodedPicture decoded = decode_any_bmp(bytes.data(), bytes.size());
    if (!decoded.ok()) return Decoded<RgbPicture>::refused(msg::bmp_rows_cut);
    const bool preview = parse_bmp_header(bytes.data()).bit_count == 24;
    RgbPicture picture(decoded.picture.width, decoded.picture.height);
    for (std::size_t p = 0; p < decoded.picture.pixels(); ++p) {
        const std::uint8_t* in = decoded.picture.rgba.data() + 4 * p;
        std::uint8_t* out = picture.rgb.data() + 3 * p;
        for (int c = 0; c < 3; ++c) out[c] = preview ? shown_level(in[c]) : in[c];
    }
    return {std::move(picture), {}};
}

}  // namespace tavelin
