/*
 * Serves reads at any offset from memory or a file, cutting each to the bytes that remain.
 */
#include "read/byte_source.h"

#include <algorithm>
#include <cstring>

namespace tavelin {

std::size_t BytesInMemory::read_at(std::uint64_t offset, void* out, std::size_t n) {
    if (offset >= size_) return 0;
    // At offset 8 of 10 bytes, a request for 4 gives 2; the test above keeps the subtraction from
    // wrapping.
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(n, size_ - offset));
    std::memcpy(out, data_ + offset, count);
    return count;
}

BytesOfFile::BytesOfFile(const std::string& path) : file_(BinaryFile::open_read(path)) {
    if (file_.is_open()) size_ = file_.size_when_opened();
}

std::size_t BytesOfFile::read_at(std::uint64_t offset, void* out, std::size_t n) {
    if (!is_open() || offset >= size()) return 0;
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(n, size() - offset));
    if (offset != position_ && !file_.seek(static_cast<std::int64_t>(offset))) return 0;
    position_ = offset;
    if (!file_.read_exact(out, count)) {
        // No offset below size() equals this value, so the next read has to seek.
        position_ = ~std::uint64_t{0};  // where the stream stands is no longer known
        return 0;
    }
    position_ += count;
    return count;
}

}  // namespace tavelin
