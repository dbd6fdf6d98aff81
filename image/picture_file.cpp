#include "image/picture_file.h"

#include <algorithm>

#include "image/binary_file.h"
#include "image/bmp_reader.h"

namespace tavelin {

namespace {

// Reads [from, to) of the file, as far as the file goes. Memory that cannot be
// had is the run's memory failure (std::bad_alloc), not an unreadable picture.
bool read_piece(BinaryFile& file, std::uint64_t from, std::uint64_t to, std::vector<std::uint8_t>& piece) {
    piece.clear();
    if (to <= from) return true;
    piece.resize(static_cast<std::size_t>(to - from));
    return file.seek(static_cast<long>(from)) && file.read_exact(piece.data(), piece.size());
}

}  // namespace

PictureBytes load_picture_file(const std::string& path) {
    PictureBytes p;
    BinaryFile file = BinaryFile::open_read(path);
    if (!file.is_open()) return p;
    const long size = file.size();
    if (size < 0) return p;
    p.present = true;
    p.file_size = static_cast<std::uint64_t>(size);

    constexpr std::uint64_t header_bytes = bmp_file_header_size + bmp_info_header_size;
    const std::uint64_t header_end = std::min(p.file_size, header_bytes);
    if (!read_piece(file, 0, header_end, p.head)) return PictureBytes{};
    if (header_end < header_bytes) return p;

    const BmpExtent e = bmp_extent(parse_bmp_header(p.head.data()), p.file_size);
    const std::uint64_t table_end = std::min(p.file_size, std::max(header_bytes, e.table_end));
    const std::uint64_t rows_end = std::min(p.file_size, e.rows_end);
    bool read = false;
    if (e.rows_start <= table_end + picture_gap_read_through) {
        read = read_piece(file, 0, std::max(table_end, rows_end), p.head);
    } else {
        p.rows_at = e.rows_start;
        read = read_piece(file, 0, table_end, p.head) && read_piece(file, e.rows_start, rows_end, p.rows);
    }
    // A file that cannot be read as far as it claims to go reads as missing.
    return read ? p : PictureBytes{};
}

}  // namespace tavelin
