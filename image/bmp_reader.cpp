#include "image/bmp_reader.h"

#include <algorithm>
#include <vector>

namespace tavelin {

bool BmpReader::open(const std::string& path) {
    file_ = BinaryFile::open_read(path);
    if (!file_.is_open()) return false;
    file_size_ = file_.size();
    return true;
}

bool BmpReader::read_header(BmpHeader& header) {
    std::array<std::uint8_t, bmp_file_header_size + bmp_info_header_size> bytes{};
    if (!file_.rewind() || !file_.read_exact(bytes.data(), bytes.size())) return false;
    header = parse_bmp_header(bytes.data());
    return true;
}

bool BmpReader::read_color_table(const BmpHeader& header, std::uint8_t* table, int entries) {
    // In 64 bits: a huge info-header size must point past the file on every
    // platform, not wrap to a small offset where long has 32 bits.
    const std::int64_t table_start = static_cast<std::int64_t>(bmp_file_header_size) + header.info_size;
    // A colours-used count below the full table means a shorter table in the file.
    int stored = entries;
    if (header.colors_used > 0 && header.colors_used < static_cast<std::uint32_t>(entries))
        stored = static_cast<int>(header.colors_used);
    std::fill(table, table + static_cast<std::size_t>(entries) * bmp_color_entry_size, std::uint8_t{0});
    const std::size_t stored_bytes = static_cast<std::size_t>(stored) * bmp_color_entry_size;
    if (!file_.seek(table_start) || !file_.read_exact(table, stored_bytes)) return false;
    return seek_pixels(header, table_start + static_cast<std::int64_t>(stored_bytes));
}

bool BmpReader::skip_color_table(const BmpHeader& header, int entries) {
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(entries) * bmp_color_entry_size);
    return read_color_table(header, scratch.data(), entries);
}

bool BmpReader::reread(BmpHeader& header, std::uint8_t* table, int entries) {
    return read_header(header) && read_color_table(header, table, entries);
}

bool BmpReader::seek_pixels(const BmpHeader& header, std::int64_t table_end) {
    const std::int64_t offset = header.pixel_offset;
    const bool offset_usable = offset >= table_end && file_size_ >= 0 && offset < file_size_;
    return file_.seek(offset_usable ? offset : table_end);
}

}  // namespace tavelin
