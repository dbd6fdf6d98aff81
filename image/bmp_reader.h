// Reading of the input picture: its headers (see core/bmp_header.h), the colour
// table and the pixel rows, bottom row first.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/bmp_header.h"
#include "image/binary_file.h"

namespace tavelin {

class BmpReader {
public:
    // false when the file cannot be opened.
    [[nodiscard]] bool open(const std::string& path);
    // Reads both headers from the start of the file; false on a short read.
    [[nodiscard]] bool read_header(BmpHeader& header);
    // Reads `entries` colour entries into table (zeroing the entries that the
    // colours-used field leaves out) and moves to the first pixel row.
    // Call after read_header; false on a short read.
    [[nodiscard]] bool read_color_table(const BmpHeader& header, std::uint8_t* table, int entries);
    // Skips the colour table of `entries` entries and moves to the first pixel row.
    [[nodiscard]] bool skip_color_table(const BmpHeader& header, int entries);
    // Rewinds and reads both headers and the colour table again.
    [[nodiscard]] bool reread(BmpHeader& header, std::uint8_t* table, int entries);
    [[nodiscard]] bool read_row(std::uint8_t* row, std::size_t length) {
        return file_.read_exact(row, length);
    }
    void close() { file_.close(); }

private:
    [[nodiscard]] bool seek_pixels(const BmpHeader& header, std::int64_t table_end);
    BinaryFile file_;
    std::int64_t file_size_ = -1;
};

}  // namespace tavelin
