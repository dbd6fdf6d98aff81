// The rows a reader hands on, gathered into the whole picture as it is to be
// shown: for the places that need every pixel (the quality tool's source, the
// readers' tests). Fitting to a screen never goes through here (fit_rows.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "read/row_receiver.h"
#include "read/rgba_picture.h"

namespace tavelin {

class WholePictureRows final : public PictureRows {
public:
    void begin(const RowsLayout& layout) override;
    void take(int y, int first, int step, const std::uint8_t* rgba, int count) override;
    // The picture turned upright; empty when no picture began.
    [[nodiscard]] RgbaPicture finish();

private:
    RgbaPicture picture_;
    int orientation_ = 1;
};

// Reads the file's bytes with `read` into a whole picture.
[[nodiscard]] DecodedPicture decode_whole(PictureReader read, const std::uint8_t* data, std::size_t size);

}  // namespace tavelin
