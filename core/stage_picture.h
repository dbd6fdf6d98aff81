// The picture a conversion stage reads: either the bytes of a BMP file (a
// screen-size BMP as read from disk, or the temporary 256-colour picture the
// true-colour reduction made) or the pixels of a picture fitted to a screen
// size, read where they lie. The stages read both the same way, through
// BmpReader (read/bmp_reader.h), which serves the header, the colour table
// and the rows a 24-bit BMP of the fitted pixels would hold, without making
// one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <variant>

#include "core/picture_bytes.h"

namespace tavelin {

// 8-bit sRGB pixels that belong to the caller: 3 bytes a pixel (red, green,
// blue), top row first, rows one after the other.
struct FittedPixels {
    int width = 0;
    int height = 0;
    const std::uint8_t* rgb = nullptr;

    [[nodiscard]] const std::uint8_t* at(int x, int y) const {
        return rgb + (static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 3;
    }
};

class StagePicture {
public:
    // No picture: a stage that opens it fails as on a file that cannot be read.
    StagePicture() = default;
    // A BMP file's bytes, held by the picture.
    StagePicture(PictureBytes bytes) : held_(std::move(bytes)) {}
    // A view of fitted pixels, which must outlive every stage that reads it.
    [[nodiscard]] static StagePicture of_pixels(FittedPixels pixels) {
        StagePicture p;
        p.held_ = pixels;
        return p;
    }

    // The file's bytes, or nullptr for fitted pixels.
    [[nodiscard]] const PictureBytes* bytes() const { return std::get_if<PictureBytes>(&held_); }
    // The fitted pixels, or nullptr for a file's bytes.
    [[nodiscard]] const FittedPixels* pixels() const { return std::get_if<FittedPixels>(&held_); }

private:
    std::variant<PictureBytes, FittedPixels> held_;
};

}  // namespace tavelin
