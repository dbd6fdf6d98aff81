#include "read/bmp_reader.h"

#include <algorithm>
#include <vector>

namespace tavelin {

namespace {

std::uint64_t table_start(const BmpHeader& header) { return bmp_file_header_size + std::uint64_t{header.info_size}; }

// A colours-used count below the full table means a shorter table in the file.
int stored_entries(const BmpHeader& header, int entries) {
    if (header.colors_used > 0 && header.colors_used < static_cast<std::uint32_t>(entries))
        return static_cast<int>(header.colors_used);
    return entries;
}

std::uint64_t stored_table_end(const BmpHeader& header, int entries) {
    return table_start(header) + static_cast<std::uint64_t>(stored_entries(header, entries)) * bmp_color_entry_size;
}

// The pixel data offset counts when it lies between the end of the table and
// the end of the file; otherwise the rows follow the table.
std::uint64_t pixels_start(const BmpHeader& header, std::uint64_t table_end, std::uint64_t file_size) {
    const std::uint64_t offset = header.pixel_offset;
    return offset >= table_end && offset < file_size ? offset : table_end;
}

// The colour entries the stages read for a depth.
int table_entries_read(std::uint16_t bit_count) {
    switch (bit_count) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

}  // namespace

bool BmpReader::open(const PictureBytes& picture) {
    if (!picture.present) return false;
    picture_ = &picture;
    position_ = 0;
    return true;
}

bool BmpReader::read_header(BmpHeader& header) {
    std::array<std::uint8_t, bmp_file_header_size + bmp_info_header_size> bytes{};
    position_ = 0;
    if (!read_row(bytes.data(), bytes.size())) return false;
    header = parse_bmp_header(bytes.data());
    return true;
}

bool BmpReader::read_color_table(const BmpHeader& header, std::uint8_t* table, int entries) {
    std::fill(table, table + static_cast<std::size_t>(entries) * bmp_color_entry_size, std::uint8_t{0});
    position_ = table_start(header);
    const std::uint64_t table_end = stored_table_end(header, entries);
    if (!read_row(table, static_cast<std::size_t>(table_end - position_))) return false;
    position_ = pixels_start(header, table_end, picture_->file_size);
    return true;
}

bool BmpReader::skip_color_table(const BmpHeader& header, int entries) {
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(entries) * bmp_color_entry_size);
    return read_color_table(header, scratch.data(), entries);
}

bool BmpReader::reread(BmpHeader& header, std::uint8_t* table, int entries) {
    return read_header(header) && read_color_table(header, table, entries);
}

bool BmpReader::read_row(std::uint8_t* row, std::size_t length) {
    if (picture_ == nullptr || !picture_->read_at(position_, row, length)) return false;
    position_ += length;
    return true;
}

const std::uint8_t* BmpReader::next_row(std::size_t length) {
    if (picture_ == nullptr) return nullptr;
    const std::uint8_t* row = picture_->view_at(position_, length);
    if (row != nullptr) position_ += length;
    return row;
}

BmpExtent bmp_extent(const BmpHeader& header, std::uint64_t file_size) {
    BmpExtent e;
    e.table_start = table_start(header);
    e.table_end = stored_table_end(header, table_entries_read(header.bit_count));
    e.rows_start = pixels_start(header, e.table_end, file_size);
    e.rows_end = e.rows_start;
    const bool depth_taken = table_entries_read(header.bit_count) > 0 || header.bit_count == 24;
    if (depth_taken && header.has_screen_size())
        e.rows_end += static_cast<std::uint64_t>(header.height) * header.row_bytes();
    return e;
}

bool screen_reader_declines(const PictureBytes& picture) {
    BmpReader reader;
    BmpHeader h;
    if (!reader.open(picture) || !reader.read_header(h)) return false;
    const bool depth = h.bit_count == 1 || h.bit_count == 4 || h.bit_count == 8 || h.bit_count == 24;
    return !(h.is_plain_bmp() && depth && h.has_screen_size());
}

}  // namespace tavelin
