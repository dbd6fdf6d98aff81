#include "image/picture_file.h"

#include <algorithm>

#include "image/binary_file.h"
#include "image/bmp_reader.h"

namespace tavelin {

namespace {

struct Range {
    std::uint64_t from = 0;
    std::uint64_t to = 0;
};

// The ranges of the file the stages read, clipped to the file, in file order,
// with ranges that lie close together joined into one.
std::vector<Range> ranges_to_read(const BmpExtent& e, std::uint64_t header_bytes, std::uint64_t file_size) {
    std::vector<Range> wanted = {{0, header_bytes}, {e.table_start, e.table_end}, {e.rows_start, e.rows_end}};
    for (Range& r : wanted) {
        r.from = std::min(r.from, file_size);
        r.to = std::min(r.to, file_size);
    }
    std::sort(wanted.begin(), wanted.end(), [](const Range& a, const Range& b) { return a.from < b.from; });
    std::vector<Range> joined;
    for (const Range& r : wanted) {
        if (r.to <= r.from) continue;
        if (!joined.empty() && r.from <= joined.back().to + picture_gap_read_through)
            joined.back().to = std::max(joined.back().to, r.to);
        else
            joined.push_back(r);
    }
    return joined;
}

// Reads [from, to) of the file; false when it cannot be read. Memory that
// cannot be had is the run's memory failure (std::bad_alloc), not an
// unreadable picture.
bool read_piece(BinaryFile& file, const Range& range, PictureBytes::Piece& piece) {
    piece.at = range.from;
    piece.bytes.resize(static_cast<std::size_t>(range.to - range.from));
    return file.seek(static_cast<long>(range.from)) && file.read_exact(piece.bytes.data(), piece.bytes.size());
}

}  // namespace

PictureBytes load_picture_file(const std::string& path) {
    PictureBytes p;
    BinaryFile file = BinaryFile::open_read(path);
    if (!file.is_open()) return p;
    const std::int64_t size = file.size();
    if (size < 0) return p;
    p.present = true;
    p.file_size = static_cast<std::uint64_t>(size);

    // The headers tell where the rest lies; a file too short for them is held as it is.
    constexpr std::uint64_t header_bytes = bmp_file_header_size + bmp_info_header_size;
    PictureBytes::Piece start;
    if (!read_piece(file, {0, std::min(p.file_size, header_bytes)}, start)) return PictureBytes{};
    if (start.bytes.size() < header_bytes) {
        p.pieces.push_back(std::move(start));
        return p;
    }
    const BmpExtent e = bmp_extent(parse_bmp_header(start.bytes.data()), p.file_size);
    for (const Range& r : ranges_to_read(e, header_bytes, p.file_size)) {
        PictureBytes::Piece piece;
        // A file that cannot be read as far as it claims to go reads as missing.
        if (!read_piece(file, r, piece)) return PictureBytes{};
        p.pieces.push_back(std::move(piece));
    }
    return p;
}

}  // namespace tavelin
