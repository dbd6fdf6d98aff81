// The input picture as the bytes of its file, held in memory for the whole run:
// the driver reads the file once and every stage reads its headers, colour
// table and rows from here.
//
// A file is held in one or two pieces: its start (the headers, the colour
// table and, in the usual case, the pixel rows right behind it), and when the
// header places the rows far behind the table, those rows on their own. Bytes
// that no stage reads are never held, so a file far larger than any picture
// taken costs no more than the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tavelin {

struct PictureBytes {
    bool present = false;              // false: there was no file to read
    std::uint64_t file_size = 0;       // size of the whole file
    std::vector<std::uint8_t> head;    // the file from offset 0
    std::uint64_t rows_at = 0;         // where `rows` starts in the file
    std::vector<std::uint8_t> rows;    // empty when head holds everything

    // A picture made in memory: every byte held.
    [[nodiscard]] static PictureBytes from_bytes(std::vector<std::uint8_t> bytes);

    // Copies size bytes from offset into data; false when the file ends before
    // (the short read of a file on disk).
    [[nodiscard]] bool read_at(std::uint64_t offset, std::uint8_t* data, std::size_t size) const;
};

}  // namespace tavelin
