#include "read/input_file.h"

#include <algorithm>
#include <array>
#include <span>

#include "file/binary_file.h"
#include "read/bmp_reader.h"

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
        else joined.push_back(r);
    }
    return joined;
}

// The file read front to back: a seek only where a range does not start
// where the last one ended, since every seek of the stream is a system call.
class SequentialReader {
public:
    explicit SequentialReader(BinaryFile& file) : file_(file) {}

    // Reads [from, to) of the file into data; false when it cannot be read.
    bool read(std::uint8_t* data, const Range& range) {
        if (range.from != position_ && !file_.seek(static_cast<std::int64_t>(range.from))) return false;
        position_ = range.to;
        return file_.read_exact(data, static_cast<std::size_t>(range.to - range.from));
    }

private:
    BinaryFile& file_;
    std::uint64_t position_ = 0;
};

bool other_picture_format(PictureFormat f) {
    // Every format but BMP has its own reader, and is fitted to a screen.
    return f != PictureFormat::unknown && f != PictureFormat::bmp;
}

InputFile read_file(const std::string& path, InputReading reading, bool whole_picture_of_any_format) {
    InputFile input;
    BinaryFile file = BinaryFile::open_read(path);
    if (!file.is_open()) return input;
    PictureBytes& p = input.picture;
    p.present = true;
    p.file_size = static_cast<std::uint64_t>(std::max<std::int64_t>(0, file.size_when_opened()));

    // The headers tell the format and where the rest lies; a file too short
    // for them is held as it is.
    constexpr std::uint64_t header_bytes = bmp_file_header_size + bmp_info_header_size;
    SequentialReader reader(file);
    std::array<std::uint8_t, header_bytes> headers{};
    const auto held = static_cast<std::size_t>(std::min(p.file_size, header_bytes));
    if (!reader.read(headers.data(), {0, held})) return InputFile{};
    input.format = detect_picture_format(std::span(headers.data(), held));
    const bool headers_only =
        reading == InputReading::first_bytes || (!whole_picture_of_any_format && other_picture_format(input.format));
    if (headers_only || held < header_bytes) {
        p.pieces.emplace_back(0, std::vector<std::uint8_t>(headers.begin(),
                                                           headers.begin() + static_cast<std::ptrdiff_t>(held)));
        return input;
    }
    const BmpExtent e = bmp_extent(parse_bmp_header(headers.data()), p.file_size);
    // Memory that cannot be had for a piece is the run's memory failure
    // (std::bad_alloc), not an unreadable picture.
    for (const Range& r : ranges_to_read(e, header_bytes, p.file_size)) {
        PictureBytes::Piece piece = PictureBytes::Piece::to_fill(r.from, static_cast<std::size_t>(r.to - r.from));
        // The first range starts with the headers, already read.
        const bool continues_headers = r.from == 0;
        if (continues_headers) std::copy(headers.begin(), headers.end(), piece.data());
        // A file that cannot be read as far as it claims to go reads as missing.
        const std::uint64_t from = continues_headers ? header_bytes : r.from;
        if (!reader.read(piece.data() + (from - r.from), {from, r.to})) return InputFile{};
        p.pieces.push_back(std::move(piece));
    }
    return input;
}

}  // namespace

PictureBytes load_picture_file(const std::string& path) { return read_file(path, InputReading::picture, true).picture; }

InputFile read_input_file(const std::string& path, InputReading reading) { return read_file(path, reading, false); }

}  // namespace tavelin
