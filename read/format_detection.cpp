/*
 * Tells picture formats apart by comparing a file's leading bytes with fixed signatures, and gives
 * each format a display name. Given a path, it reads up to format_signature_bytes and hands the
 * bytes that arrived to the same matcher that callers holding bytes use directly. Each comparison
 * checks the length first, so a short or empty input fails the longer signatures and can end as
 * unknown.
 */
#include "read/format_detection.h"

#include <algorithm>
#include <array>

#include "file/binary_file.h"

namespace tavelin {

namespace {

// The size test must come first: std::equal reads as many bytes as the signature has and cannot
// see where the input ends.
bool starts_with(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> signature) {
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

constexpr std::array<std::uint8_t, 8> png_signature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::array<std::uint8_t, 3> jpeg_signature{0xFF, 0xD8, 0xFF};
constexpr std::array<std::uint8_t, 6> gif87_signature{'G', 'I', 'F', '8', '7', 'a'};
constexpr std::array<std::uint8_t, 6> gif89_signature{'G', 'I', 'F', '8', '9', 'a'};
constexpr std::array<std::uint8_t, 2> bmp_signature{'B', 'M'};
// TIFF stores 42 as a 16-bit number in the byte order the two letters announce, hence 42, 0 here
// and 0, 42 below.
constexpr std::array<std::uint8_t, 4> tiff_little_signature{'I', 'I', 42, 0};
constexpr std::array<std::uint8_t, 4> tiff_big_signature{'M', 'M', 0, 42};
// JPEG XL, a bare code stream or in its box file; no reader takes it.
constexpr std::array<std::uint8_t, 2> jpeg_xl_stream_signature{0xFF, 0x0A};
constexpr std::array<std::uint8_t, 12> jpeg_xl_box_signature{0, 0, 0, 12, 'J', 'X', 'L', ' ', 0x0D, 0x0A, 0x87, 0x0A};

bool holds_at(std::span<const std::uint8_t> bytes, std::size_t offset, std::string_view text) {
    return bytes.size() >= offset + text.size() &&
           std::equal(text.begin(), text.end(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
}

// WebP: a RIFF file of the form WEBP.
bool is_webp(std::span<const std::uint8_t> bytes) { return holds_at(bytes, 0, "RIFF") && holds_at(bytes, 8, "WEBP"); }

// HEIF and AVIF: an ISO media file whose "ftyp" box names the major brand.
PictureFormat iso_media_format(std::span<const std::uint8_t> bytes) {
    // An ISO box starts with a four-byte length, which is not checked; its type follows at 4 and
    // the major brand at 8, so a match needs 12 bytes.
    if (!holds_at(bytes, 4, "ftyp")) return PictureFormat::unknown;
    constexpr std::string_view avif_brands[] = {"avif", "avis"};
    constexpr std::string_view heif_brands[] = {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"};
    for (const std::string_view brand : avif_brands)
        if (holds_at(bytes, 8, brand)) return PictureFormat::avif;
    for (const std::string_view brand : heif_brands)
        if (holds_at(bytes, 8, brand)) return PictureFormat::heif;
    return PictureFormat::unknown;
}

}  // namespace

PictureFormat detect_picture_format(std::span<const std::uint8_t> first_bytes) {
    if (starts_with(first_bytes, png_signature)) return PictureFormat::png;
    if (starts_with(first_bytes, jpeg_signature)) return PictureFormat::jpeg;
    if (starts_with(first_bytes, gif87_signature) || starts_with(first_bytes, gif89_signature))
        return PictureFormat::gif;
    if (starts_with(first_bytes, bmp_signature)) return PictureFormat::bmp;
    if (is_webp(first_bytes)) return PictureFormat::webp;
    if (starts_with(first_bytes, tiff_little_signature) || starts_with(first_bytes, tiff_big_signature))
        return PictureFormat::tiff;
    if (starts_with(first_bytes, jpeg_xl_stream_signature) || starts_with(first_bytes, jpeg_xl_box_signature))
        return PictureFormat::jpeg_xl;
    // Tried last because it ignores the first four bytes: input with BM at 0 and ftyp at 4 is a
    // BMP.
    return iso_media_format(first_bytes);
}

std::string_view picture_format_name(PictureFormat format) {
    // Without a default, compilers can warn when a new format has no case here.
    switch (format) {
    case PictureFormat::bmp: return "BMP";
    case PictureFormat::png: return "PNG";
    case PictureFormat::jpeg: return "JPEG";
    case PictureFormat::gif: return "GIF";
    case PictureFormat::webp: return "WebP";
    case PictureFormat::heif: return "HEIF";
    case PictureFormat::avif: return "AVIF";
    case PictureFormat::tiff: return "TIFF";
    case PictureFormat::jpeg_xl: return "JPEG XL";
    case PictureFormat::unknown: break;
    }
    return {};
}

PictureFormat detect_file_format(const std::string& path) {
    BinaryFile file = BinaryFile::open_read(path);
    std::array<std::uint8_t, format_signature_bytes> bytes{};
    std::size_t got = 0;
    // Short files are still told apart by the bytes they have.
    while (got < bytes.size() && file.read_exact(bytes.data() + got, 1)) ++got;
    // Only the bytes read are passed on. With the array's zero filling included, a three-byte file
    // of I, I, 42 would match the little-endian TIFF signature.
    return detect_picture_format(std::span(bytes.data(), got));
}

}  // namespace tavelin
