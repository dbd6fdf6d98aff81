/*
 * Reads a stage's picture from one of two sources, the bytes of a BMP file or fitted pixels laid
 * out on demand as a 24-bit BMP. An open call picks the source and clears the other, and position_
 * then holds the offset in that real or imagined file. The header is read first because it places
 * the colour table; reading or skipping the table moves to the rows, and each row read moves on by
 * its length. Both sources are borrowed, not owned.
 */
#include "read/bmp_reader.h"

#include <algorithm>
#include <vector>

namespace tavelin {

namespace {

std::uint64_t table_start(const BmpHeader& header) { return bmp_file_header_size + std::uint64_t{header.info_size}; }

// A colours-used count below the full table means a shorter table in the file.
int stored_entries(const BmpHeader& header, int entries) {
    // With 8 bits a pixel, a 40-byte info header and 20 colours used, the file holds 80 bytes of
    // table, from 54 to 134. Zero, or a count of at least `entries`, means the full table, so the
    // size never exceeds what the caller asked for.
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
    // After a table ending at 134, an offset of 1078 in a longer file is kept, while 0 or an
    // offset past the file gives 134.
    return offset >= table_end && offset < file_size ? offset : table_end;
}

// Fitted pixels as their 24-bit BMP file lays them out: the header, then rows
// of 3 bytes a pixel padded to 4 bytes.
constexpr std::uint32_t fitted_rows_start = bmp_file_header_size + bmp_info_header_size;

// Rounds up to a multiple of 4: 5 pixels take 15 bytes, stored as 16; 320 take 960 and need no
// padding.
std::size_t fitted_stride(const FittedPixels& p) { return (static_cast<std::size_t>(p.width) * 3 + 3) / 4 * 4; }

std::uint64_t fitted_file_size(const FittedPixels& p) {
    return fitted_rows_start + std::uint64_t{fitted_stride(p)} * static_cast<std::uint64_t>(p.height);
}

// Copies size bytes of the file's rows, from offset `from` counted from the
// first row (the bottom one), into data: each pixel blue first, then the padding.
void copy_fitted_rows(const FittedPixels& p, std::uint64_t from, std::uint8_t* data, std::size_t size) {
    const std::size_t stride = fitted_stride(p);
    const std::size_t pixel_bytes = static_cast<std::size_t>(p.width) * 3;
    // A request may start or end inside a row, so each turn stops at the row's end. Callers check
    // holds_fitted_rows first, which also keeps a stride of 0 from reaching the division.
    while (size > 0) {
        const auto row = static_cast<std::size_t>(from / stride);
        const auto at = static_cast<std::size_t>(from % stride);
        const std::size_t n = std::min(size, stride - at);
        // The pixels are held top row first and without padding, so of 200 rows file row 0 comes
        // from source row 199.
        const std::uint8_t* source = p.rgb + (static_cast<std::size_t>(p.height) - 1 - row) * pixel_bytes;
        if (at == 0 && n == stride) {
            for (std::size_t x = 0; x < pixel_bytes; x += 3) {
                data[x] = source[x + 2];
                data[x + 1] = source[x + 1];
                data[x + 2] = source[x];
            }
            std::fill(data + pixel_bytes, data + stride, std::uint8_t{0});
        } else {
            for (std::size_t i = 0; i < n; ++i) {
                const std::size_t b = at + i;
                // Swaps red and blue for a single byte: in the second pixel b = 3 takes source
                // byte 5, 4 takes 4 and 5 takes 3.
                data[i] = b < pixel_bytes ? source[b - b % 3 + 2 - b % 3] : std::uint8_t{0};
            }
        }
        from += n;
        data += n;
        size -= n;
    }
}

// The colour entries the stages read for a depth.
int table_entries_read(std::uint16_t bit_count) {
    // 0 covers both 24 bits, which has no table, and the depths not taken, so bmp_extent tests for
    // 24 separately.
    switch (bit_count) {
    case 1: return 2;
    case 4: return 16;
    case 8: return 256;
    default: return 0;
    }
}

}  // namespace

BmpHeader fitted_pixels_header(const FittedPixels& pixels) {
    BmpHeader h;
    h.signature = {'B', 'M'};
    h.file_size = static_cast<std::uint32_t>(fitted_file_size(pixels));
    h.pixel_offset = fitted_rows_start;
    h.info_size = bmp_info_header_size;
    h.width = pixels.width;
    h.height = pixels.height;
    h.planes = 1;
    h.bit_count = 24;
    h.image_size = static_cast<std::uint32_t>(fitted_file_size(pixels) - fitted_rows_start);
    return h;
}

bool BmpReader::open(const PictureBytes& picture) {
    // Closing first means a failed open leaves no earlier picture behind. It also frees the made
    // rows, which ends the pointers next_row gave out for fitted pixels.
    close();
    if (!picture.present) return false;
    bytes_ = &picture;
    return true;
}

bool BmpReader::open(const StagePicture& picture) {
    if (const PictureBytes* bytes = picture.bytes()) return open(*bytes);
    close();
    pixels_ = picture.pixels();
    return true;
}

void BmpReader::close() {
    bytes_ = nullptr;
    pixels_ = nullptr;
    made_rows_.reset();
    position_ = 0;
}

bool BmpReader::read_header(BmpHeader& header) {
    std::array<std::uint8_t, bmp_file_header_size + bmp_info_header_size> bytes{};
    position_ = 0;
    if (pixels_ != nullptr) {
        header = fitted_pixels_header(*pixels_);
        // Fitted rows can be read straight away. For a file the position is left after the fixed
        // 54 bytes, so the colour table call is still needed to reach the rows, even with 0
        // entries.
        position_ = fitted_rows_start;
        return true;
    }
    if (!read_row(bytes.data(), bytes.size())) return false;
    header = parse_bmp_header(bytes.data());
    return true;
}

bool BmpReader::read_color_table(const BmpHeader& header, std::uint8_t* table, int entries) {
    std::fill(table, table + static_cast<std::size_t>(entries) * bmp_color_entry_size, std::uint8_t{0});
    position_ = table_start(header);
    const std::uint64_t table_end = stored_table_end(header, entries);
    // The length relies on position_ still being at the table's start; the read moves it to
    // table_end, and the next step to the rows.
    if (!read_row(table, static_cast<std::size_t>(table_end - position_))) return false;
    position_ = pixels_start(header, table_end, file_size());
    return true;
}

bool BmpReader::skip_color_table(const BmpHeader& header, int entries) {
    // The table is read into scratch memory, not jumped over, so a file cut off inside it fails
    // here as in read_color_table.
    std::vector<std::uint8_t> scratch(static_cast<std::size_t>(entries) * bmp_color_entry_size);
    return read_color_table(header, scratch.data(), entries);
}

bool BmpReader::reread(BmpHeader& header, std::uint8_t* table, int entries) {
    return read_header(header) && read_color_table(header, table, entries);
}

bool BmpReader::read_row(std::uint8_t* row, std::size_t length) {
    if (!read_at(position_, row, length)) return false;
    position_ += length;
    return true;
}

const std::uint8_t* BmpReader::next_row(std::size_t length) {
    const std::uint8_t* row = nullptr;
    if (bytes_ != nullptr) {
        row = bytes_->view_at(position_, length);
    } else if (length > 0 && holds_fitted_rows(position_, length)) {
        // Every row made stays where it was made, for the stage to hold on to.
        const auto from = static_cast<std::size_t>(position_ - fitted_rows_start);
        // Sized for all rows at once, so it never has to grow and earlier row pointers stay good.
        // A row's bytes are unset until next_row fills them.
        if (!made_rows_) made_rows_.reset(new std::uint8_t[static_cast<std::size_t>(file_size() - fitted_rows_start)]);
        copy_fitted_rows(*pixels_, from, made_rows_.get() + from, length);
        row = made_rows_.get() + from;
    }
    if (row != nullptr) position_ += length;
    return row;
}

// The bytes of the picture's file at offset. Of fitted pixels only the rows
// are there to read: their header is read whole by read_header.
bool BmpReader::read_at(std::uint64_t offset, std::uint8_t* data, std::size_t size) const {
    if (bytes_ != nullptr) return bytes_->read_at(offset, data, size);
    // An empty read needs no row; the empty colour table of fitted pixels is read this way.
    if (size == 0) return pixels_ != nullptr && offset <= file_size();
    if (!holds_fitted_rows(offset, size)) return false;
    copy_fitted_rows(*pixels_, offset - fitted_rows_start, data, size);
    return true;
}

bool BmpReader::holds_fitted_rows(std::uint64_t offset, std::size_t size) const {
    const std::uint64_t end = file_size();
    // Subtracting once offset <= end is known avoids the overflow that offset + size could meet.
    return pixels_ != nullptr && offset >= fitted_rows_start && offset <= end && size <= end - offset;
}

std::uint64_t BmpReader::file_size() const {
    if (bytes_ != nullptr) return bytes_->file_size;
    return pixels_ != nullptr ? fitted_file_size(*pixels_) : 0;
}

BmpExtent bmp_extent(const BmpHeader& header, std::uint64_t file_size) {
    BmpExtent e;
    e.table_start = table_start(header);
    e.table_end = stored_table_end(header, table_entries_read(header.bit_count));
    e.rows_start = pixels_start(header, e.table_end, file_size);
    e.rows_end = e.rows_start;
    const bool depth_taken = table_entries_read(header.bit_count) > 0 || header.bit_count == 24;
    // With 320 x 200 pixels of 8 bits and rows from 1078, the end is 65078. It is not cut to
    // file_size, so it can lie past the end of a short file.
    if (depth_taken && header.has_screen_size())
        e.rows_end += static_cast<std::uint64_t>(header.height) * header.row_bytes();
    return e;
}

bool screen_reader_declines(const PictureBytes& picture) {
    BmpReader reader;
    BmpHeader h;
    if (!reader.open(picture) || !reader.read_header(h)) return false;
    const bool depth = h.bit_count == 1 || h.bit_count == 4 || h.bit_count == 8 || h.bit_count == 24;
    // One failed test is enough: 320 x 200 with 16 bits is declined for its depth alone.
    return !(h.is_plain_bmp() && depth && h.has_screen_size());
}

}  // namespace tavelin
