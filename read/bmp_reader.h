// Reading of a stage's picture (see core/stage_picture.h): its headers (see
// core/bmp_header.h), the colour table and the pixel rows, bottom row first.
// A read past the end of the file fails as a short read would.
//
// Fitted pixels are read as the 24-bit BMP file of them would be: a 54-byte
// header with no colour table, then the rows, bottom first, blue-green-red,
// each padded to 4 bytes. Nothing of that file is made but the rows read.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/bmp_header.h"
#include "core/picture_bytes.h"
#include "core/stage_picture.h"

namespace tavelin {

class BmpReader {
public:
    // false when there is no picture (its file could not be opened).
    [[nodiscard]] bool open(const PictureBytes& picture);
    [[nodiscard]] bool open(const StagePicture& picture);
    // Reads both headers from the start of the file; false on a short read.
    [[nodiscard]] bool read_header(BmpHeader& header);
    // Reads `entries` colour entries into table (zeroing the entries that the
    // colours-used field leaves out) and moves to the first pixel row.
    // Call after read_header; false on a short read.
    [[nodiscard]] bool read_color_table(const BmpHeader& header, std::uint8_t* table, int entries);
    // Skips the colour table of `entries` entries and moves to the first pixel row.
    [[nodiscard]] bool skip_color_table(const BmpHeader& header, int entries);
    // Goes back to the start and reads both headers and the colour table again.
    [[nodiscard]] bool reread(BmpHeader& header, std::uint8_t* table, int entries);
    [[nodiscard]] bool read_row(std::uint8_t* row, std::size_t length);
    // The next row where the picture holds it, without copying it, or nullptr
    // where read_row would fail. Valid while the picture lives; of fitted
    // pixels, the row is made in the reader's memory and valid while the
    // reader and the pixels live.
    [[nodiscard]] const std::uint8_t* next_row(std::size_t length);
    void close();

private:
    [[nodiscard]] bool read_at(std::uint64_t offset, std::uint8_t* data, std::size_t size) const;
    [[nodiscard]] bool holds_fitted_rows(std::uint64_t offset, std::size_t size) const;
    [[nodiscard]] std::uint64_t file_size() const;

    const PictureBytes* bytes_ = nullptr;
    const FittedPixels* pixels_ = nullptr;
    // The rows of fitted pixels that next_row made, each at its place in the file.
    std::unique_ptr<std::uint8_t[]> made_rows_;
    std::uint64_t position_ = 0;
};

// The header of the 24-bit BMP file that holds these pixels.
[[nodiscard]] BmpHeader fitted_pixels_header(const FittedPixels& pixels);

// Where the bytes a stage may read lie in a file of file_size bytes with this
// header: the colour table runs from table_start to table_end, the pixel rows
// from rows_start to rows_end (empty for pictures no stage takes).
struct BmpExtent {
    std::uint64_t table_start = 0;
    std::uint64_t table_end = 0;
    std::uint64_t rows_start = 0;
    std::uint64_t rows_end = 0;
};
[[nodiscard]] BmpExtent bmp_extent(const BmpHeader& header, std::uint64_t file_size);

// A BMP whose header this reader reads and refuses: not plain (compressed,
// another header, several planes), another depth or another size. A file
// whose header cannot be read is not declined: it is the cascade's own input
// error.
[[nodiscard]] bool screen_reader_declines(const PictureBytes& picture);

}  // namespace tavelin
