#include "core/picture_bytes.h"

#include <algorithm>

namespace tavelin {

namespace {

// True when [offset, offset + size) lies inside the piece at `at`.
bool inside(std::uint64_t offset, std::size_t size, std::uint64_t at, std::size_t length) {
    return offset >= at && offset - at <= length && size <= length - (offset - at);
}

}  // namespace

PictureBytes PictureBytes::from_bytes(std::vector<std::uint8_t> bytes) {
    PictureBytes p;
    p.present = true;
    p.file_size = bytes.size();
    p.head = std::move(bytes);
    return p;
}

bool PictureBytes::read_at(std::uint64_t offset, std::uint8_t* data, std::size_t size) const {
    if (!present || offset > file_size || size > file_size - offset) return false;
    if (size == 0) return true;
    if (inside(offset, size, 0, head.size())) {
        std::copy_n(head.begin() + static_cast<std::ptrdiff_t>(offset), size, data);
        return true;
    }
    if (inside(offset, size, rows_at, rows.size())) {
        std::copy_n(rows.begin() + static_cast<std::ptrdiff_t>(offset - rows_at), size, data);
        return true;
    }
    return false;  // never asked for by a stage: the loader holds every range they read
}

}  // namespace tavelin
