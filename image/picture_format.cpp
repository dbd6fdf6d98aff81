#include "image/picture_format.h"

#include <algorithm>
#include <array>

#include "image/binary_file.h"

namespace tavelin {

namespace {

bool starts_with(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> signature) {
    return bytes.size() >= signature.size() && std::equal(signature.begin(), signature.end(), bytes.begin());
}

constexpr std::array<std::uint8_t, 8> png_signature{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
constexpr std::array<std::uint8_t, 3> jpeg_signature{0xFF, 0xD8, 0xFF};
constexpr std::array<std::uint8_t, 6> gif87_signature{'G', 'I', 'F', '8', '7', 'a'};
constexpr std::array<std::uint8_t, 6> gif89_signature{'G', 'I', 'F', '8', '9', 'a'};
constexpr std::array<std::uint8_t, 2> bmp_signature{'B', 'M'};

}  // namespace

PictureFormat detect_picture_format(std::span<const std::uint8_t> first_bytes) {
    if (starts_with(first_bytes, png_signature)) return PictureFormat::png;
    if (starts_with(first_bytes, jpeg_signature)) return PictureFormat::jpeg;
    if (starts_with(first_bytes, gif87_signature) || starts_with(first_bytes, gif89_signature))
        return PictureFormat::gif;
    if (starts_with(first_bytes, bmp_signature)) return PictureFormat::bmp;
    return PictureFormat::unknown;
}

PictureFormat detect_file_format(const std::string& path) {
    BinaryFile file = BinaryFile::open_read(path);
    std::array<std::uint8_t, 8> bytes{};
    std::size_t got = 0;
    // Short files are still told apart by the bytes they have.
    while (got < bytes.size() && file.read_exact(bytes.data() + got, 1)) ++got;
    return detect_picture_format(std::span(bytes.data(), got));
}

}  // namespace tavelin
