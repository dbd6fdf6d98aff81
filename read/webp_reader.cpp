// WebP pictures through libwebp: lossy or lossless, with or without alpha,
// decoded incrementally as the file is read and scaled in decoding as far as
// the receiver allows, rows handed on as they come. The container's chunks are
// walked here for the colour profile (ICCP) and the EXIF orientation, each
// kept only up to the metadata limit. An animation is not read.
//
//   RIFF container:  "RIFF" size32 "WEBP", then chunks: fourcc size32 payload
//                    (padded to an even length); VP8X first in an extended file.
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include <webp/decode.h>

#include "color/icc_to_srgb.h"
#include "core/messages.h"
#include "read/byte_source.h"
#include "read/exif_orientation.h"
#include "read/format_detection.h"
#include "core/library_calls.h"
#include "read/optional_readers.h"
#include "read/reader_limits.h"

namespace tavelin {

namespace {

constexpr std::uint64_t riff_header_bytes = 12;
constexpr std::uint64_t chunk_header_bytes = 8;
constexpr std::size_t feed_bytes = std::size_t{64} << 10;

struct Chunks {
    std::vector<std::uint8_t> profile, exif;
    bool animated = false;
};

std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
           static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

// Reads a chunk's payload into out when it is within the metadata limit.
void keep_payload(ByteSource& bytes, std::uint64_t at, std::uint32_t size, std::vector<std::uint8_t>& out) {
    if (size == 0 || size > max_metadata_bytes) return;
    out.resize(size);
    if (bytes.read_at(at, out.data(), size) != size) out.clear();
}

Chunks walk_chunks(ByteSource& bytes) {
    Chunks chunks;
    std::uint64_t at = riff_header_bytes;
    std::array<std::uint8_t, chunk_header_bytes> header{};
    while (at + chunk_header_bytes <= bytes.size() &&
           bytes.read_at(at, header.data(), header.size()) == header.size()) {
        const std::uint32_t size = le32(header.data() + 4);
        const std::string_view fourcc(reinterpret_cast<const char*>(header.data()), 4);
        const std::uint64_t payload = at + chunk_header_bytes;
        if (fourcc == "ICCP") keep_payload(bytes, payload, size, chunks.profile);
        else if (fourcc == "EXIF") keep_payload(bytes, payload, size, chunks.exif);
        else if (fourcc == "ANIM") chunks.animated = true;
        at = payload + size + (size & 1);
    }
    return chunks;
}

// The EXIF chunk holds the TIFF header itself, or (as some writers make it)
// the whole APP1 block with its "Exif" 0 0 start.
int orientation_of(const std::vector<std::uint8_t>& exif) {
    if (exif.empty()) return 1;
    constexpr std::array<std::uint8_t, 6> app1_start{'E', 'x', 'i', 'f', 0, 0};
    if (exif.size() >= 6 && std::equal(app1_start.begin(), app1_start.end(), exif.begin()))
        return exif_orientation(exif);
    std::vector<std::uint8_t> app1(app1_start.begin(), app1_start.end());
    app1.insert(app1.end(), exif.begin(), exif.end());
    return exif_orientation(app1);
}

std::string status_text(VP8StatusCode status) {
    switch (status) {
    case VP8_STATUS_OUT_OF_MEMORY: throw std::bad_alloc();
    case VP8_STATUS_INVALID_PARAM: return "invalid parameter";
    case VP8_STATUS_BITSTREAM_ERROR: return "bitstream error";
    case VP8_STATUS_UNSUPPORTED_FEATURE: return "unsupported feature";
    case VP8_STATUS_SUSPENDED: return "the file ends early";
    case VP8_STATUS_NOT_ENOUGH_DATA: return "the file ends early";
    default: return "unknown error";
    }
}

// Every function of libwebp the reader calls. The header's WebPInitDecoderConfig
// and WebPGetFeatures are inline, over the library's versioned functions listed
// here.
#define TAVELIN_WEBP_CALLS(call)                                                                          \
    call(WebPInitDecoderConfigInternal) call(WebPGetFeaturesInternal) call(WebPIDecode) call(WebPIDelete) \
        call(WebPIAppend) call(WebPIDecGetRGB) call(WebPFreeDecBuffer)

TAVELIN_CALL_TABLE(Webp, TAVELIN_WEBP_CALLS)

// Feeds the file to the decoder a piece at a time, handing on every row as
// soon as it is decoded.
std::string decode_rows(const Webp& webp, ByteSource& bytes, WebPDecoderConfig& config, const ProfileToSrgb& profile,
                        PictureRows& rows) {
    // The decoder goes first, then the buffer it decoded into.
    const std::unique_ptr<WebPDecBuffer, decltype(webp.WebPFreeDecBuffer)> freeing(&config.output,
                                                                                   webp.WebPFreeDecBuffer);
    const std::unique_ptr<WebPIDecoder, decltype(webp.WebPIDelete)> decoder(webp.WebPIDecode(nullptr, 0, &config),
                                                                            webp.WebPIDelete);
    if (!decoder) throw std::bad_alloc();
    std::vector<std::uint8_t> piece(feed_bytes);
    std::uint64_t at = 0;
    int handed_on = 0;
    VP8StatusCode status = VP8_STATUS_SUSPENDED;
    while (status == VP8_STATUS_SUSPENDED && at < bytes.size()) {
        const std::size_t got = bytes.read_at(at, piece.data(), piece.size());
        if (got == 0) break;
        at += got;
        status = webp.WebPIAppend(decoder.get(), piece.data(), got);
        int last_y = 0, width = 0, height = 0, stride = 0;
        std::uint8_t* rgba = webp.WebPIDecGetRGB(decoder.get(), &last_y, &width, &height, &stride);
        for (; rgba && handed_on < last_y; ++handed_on) {
            std::uint8_t* row = rgba + static_cast<std::ptrdiff_t>(handed_on) * stride;
            if (profile.usable()) profile.convert_rgba(row, static_cast<std::size_t>(width));
            rows.take(handed_on, 0, 1, row, width);
        }
    }
    if (status != VP8_STATUS_OK) return format_message(msg::reason_damaged_webp, status_text(status));
    return {};
}

}  // namespace

std::string read_webp(ByteSource& bytes, PictureRows& rows) {
    std::vector<std::uint8_t> start(static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), feed_bytes)));
    start.resize(bytes.read_at(0, start.data(), start.size()));
    const Webp webp;
    if (const std::string missing = webp.missing(); !missing.empty())
        return format_message(msg::reason_library_not_loaded, {picture_format_name(PictureFormat::webp), missing});
    WebPDecoderConfig config;
    if (!webp.WebPInitDecoderConfigInternal(&config, WEBP_DECODER_ABI_VERSION))
        return format_message(msg::reason_damaged_webp, "library version");
    const VP8StatusCode features =
        webp.WebPGetFeaturesInternal(start.data(), start.size(), &config.input, WEBP_DECODER_ABI_VERSION);
    if (features != VP8_STATUS_OK) return format_message(msg::reason_damaged_webp, status_text(features));
    const int width = config.input.width, height = config.input.height;
    if (!picture_size_allowed(width, height)) return too_large_reason(width, height);
    const Chunks chunks = walk_chunks(bytes);
    if (chunks.animated || config.input.has_animation)
        return format_message(msg::reason_damaged_webp, "an animation, which is not read");
    const int orientation = orientation_of(chunks.exif);

    // Shrunk in decoding to the least size the receiver keeps.
    const double scale = std::min(1.0, rows.least_scale(width, height, orientation));
    const int scaled_width = std::max(1, static_cast<int>(std::ceil(width * scale - 1e-9)));
    const int scaled_height = std::max(1, static_cast<int>(std::ceil(height * scale - 1e-9)));
    if (scaled_width < width) {
        config.options.use_scaling = 1;
        config.options.scaled_width = scaled_width;
        config.options.scaled_height = scaled_height;
    }
    config.output.colorspace = MODE_RGBA;
    const ProfileToSrgb profile = chunks.profile.empty() ? ProfileToSrgb() : ProfileToSrgb::for_rgba(chunks.profile);
    const int shown_width = scaled_width < width ? scaled_width : width;
    const int shown_height = scaled_width < width ? scaled_height : height;
    rows.begin({shown_width, shown_height, width, height, static_cast<double>(shown_width) / width, orientation});
    return decode_rows(webp, bytes, config, profile, rows);
}

}  // namespace tavelin
