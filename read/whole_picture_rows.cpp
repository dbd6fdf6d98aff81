/*
 * Gathers the rows of a decoded picture into one RGBA picture. decode_whole hands the reader a
 * WholePictureRows, which is sized by begin, filled by take and turned upright by finish. begin
 * has to come first, because take drops rows outside the size it set.
 */
#include "read/whole_picture_rows.h"

#include <algorithm>
#include <new>

#include "core/messages.h"
#include "read/byte_source.h"
#include "read/exif_orientation.h"

namespace tavelin {

void WholePictureRows::begin(const RowsLayout& layout) {
    picture_ = RgbaPicture(layout.width, layout.height);  // all transparent
    orientation_ = layout.orientation;
}

void WholePictureRows::take(int y, int first, int step, const std::uint8_t* rgba, int count) {
    if (y < 0 || y >= picture_.height || step < 1) return;
    for (int i = 0; i < count; ++i) {
        // With first 4 and step 8, pixels 0, 1 and 2 land in columns 4, 12 and 20. Columns only
        // grow, so one past the right edge ends the row.
        const std::int64_t x = first + std::int64_t{i} * step;
        if (x < 0) continue;
        if (x >= picture_.width) break;
        std::copy_n(rgba + static_cast<std::size_t>(i) * 4, 4, picture_.at(static_cast<int>(x), y));
    }
}

RgbaPicture WholePictureRows::finish() {
    if (orientation_ != 1) return apply_orientation(picture_, orientation_);
    return std::move(picture_);
}

DecodedPicture decode_whole(PictureReader read, const std::uint8_t* data, std::size_t size) {
    try {
        BytesInMemory bytes(data, size);
        WholePictureRows rows;
        std::string error = read(bytes, rows);
        if (!error.empty()) return decode_failure(std::move(error));
        return {rows.finish(), {}};
    } catch (const std::bad_alloc&) {
        return decode_failure(std::string(msg::reason_no_memory));
    }
}

}  // namespace tavelin
