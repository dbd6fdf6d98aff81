#include "read/bmp_any_reader.h"

#include <array>
#include <bit>
#include <optional>
#include <vector>

#include "core/bmp_header.h"
#include "core/byte_order.h"
#include "core/messages.h"
#include "read/byte_source.h"
#include "read/reader_limits.h"

namespace tavelin {

namespace {

constexpr std::size_t file_header_bytes = 14;
constexpr std::size_t os2_info_bytes = 12;
constexpr std::size_t windows_info_bytes = 40;

enum Compression : std::uint32_t { plain = 0, rle8 = 1, rle4 = 2, bit_fields = 3, alpha_bit_fields = 6 };

struct Layout {
    std::int64_t width = 0, height = 0;
    bool top_down = false;
    int bits = 0;
    std::uint32_t compression = plain;
    std::array<std::uint32_t, 4> masks{};              // red, green, blue, alpha
    std::vector<std::array<std::uint8_t, 3>> palette;  // red, green, blue
    std::size_t pixel_offset = 0;
};

using Failure = std::string;
Failure damaged(const char* what) { return format_message(msg::reason_damaged_bmp, what); }
Failure unsupported(const std::string& what) { return format_message(msg::reason_unsupported_bmp, what); }

// The headers, masks and colour table lie in the first bytes of the file.
constexpr std::size_t head_bytes = file_header_bytes + 1024 + 16 + 256 * 4;

// Bytes of the file with bounds-checked reads.
class FileBytes {
public:
    FileBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    [[nodiscard]] bool has(std::size_t at, std::size_t n) const { return at <= size_ && n <= size_ - at; }
    [[nodiscard]] std::uint32_t u32(std::size_t at) const { return get_le32(data_ + at); }
    [[nodiscard]] std::uint16_t u16(std::size_t at) const { return get_le16(data_ + at); }
    [[nodiscard]] const std::uint8_t* at(std::size_t at) const { return data_ + at; }
    [[nodiscard]] std::size_t size() const { return size_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

void set_default_masks(Layout& l) {
    if (l.bits == 16) l.masks = {0x7C00, 0x03E0, 0x001F, 0};
    if (l.bits == 32) l.masks = {0x00FF0000, 0x0000FF00, 0x000000FF, 0};
}

// Reads the colour table at table_at of up to `wanted` entries; a table that
// would reach into the pixels is as long as fits before them.
std::optional<Failure> read_palette(const FileBytes& f, Layout& l, std::size_t table_at, std::size_t entry_bytes,
                                    std::size_t wanted) {
    std::size_t entries = wanted;
    if (l.pixel_offset > table_at) entries = std::min(entries, (l.pixel_offset - table_at) / entry_bytes);
    if (!f.has(table_at, entries * entry_bytes)) return damaged("the colour table is cut short");
    for (std::size_t e = 0; e < entries; ++e) {
        const std::uint8_t* c = f.at(table_at + e * entry_bytes);
        l.palette.push_back({c[2], c[1], c[0]});
    }
    return std::nullopt;
}

// The 12-byte header of OS/2: sizes of 16 bits, 3-byte table entries.
std::optional<Failure> read_os2_layout(const FileBytes& f, Layout& l) {
    constexpr std::size_t at = file_header_bytes;
    if (!f.has(at, os2_info_bytes)) return damaged("the header is cut short");
    l.width = f.u16(at + 4);
    l.height = f.u16(at + 6);
    l.bits = f.u16(at + 10);
    if (l.bits > 8) return std::nullopt;
    return read_palette(f, l, at + os2_info_bytes, 3, std::size_t{1} << l.bits);
}

// Windows headers of 40 bytes and more; the masks of bit fields follow a
// 40-byte header and lie inside longer ones.
std::optional<Failure> read_windows_layout(const FileBytes& f, Layout& l, std::size_t info) {
    constexpr std::size_t at = file_header_bytes;
    if (!f.has(at, info)) return damaged("the header is cut short");
    const BmpHeader header = parse_bmp_header(f.at(0));  // the first 40 bytes of every Windows header
    l.width = header.width;
    l.top_down = header.height < 0;
    l.height = l.top_down ? -std::int64_t{header.height} : header.height;
    l.bits = header.bit_count;
    l.compression = header.compression;
    set_default_masks(l);
    const bool fields = l.compression == bit_fields || l.compression == alpha_bit_fields;
    std::size_t masks = info >= 56 ? 4 : info >= 52 ? 3 : 0;
    std::size_t masks_after_header = 0;
    if (info == windows_info_bytes && fields) masks = masks_after_header = l.compression == bit_fields ? 3 : 4;
    if (fields) {
        if (!f.has(at + windows_info_bytes, masks * 4)) return damaged("the colour masks are cut short");
        l.masks = {};
        for (std::size_t m = 0; m < masks; ++m) l.masks[m] = f.u32(at + windows_info_bytes + 4 * m);
    }
    if (l.bits > 8) return std::nullopt;
    const std::size_t full = std::size_t{1} << l.bits;
    const std::size_t used = header.colors_used;
    return read_palette(f, l, at + info + masks_after_header * 4, 4, used == 0 || used > full ? full : used);
}

// Reads the headers, masks and colour table; the failure reason otherwise.
std::optional<Failure> read_layout(const FileBytes& f, Layout& l) {
    if (!f.has(0, file_header_bytes + 4)) return damaged("the header is cut short");
    l.pixel_offset = f.u32(10);
    const std::size_t info = f.u32(file_header_bytes);
    if (info == os2_info_bytes) return read_os2_layout(f, l);
    if (info >= windows_info_bytes && info <= 1024) return read_windows_layout(f, l, info);
    return unsupported("an info header of " + std::to_string(info) + " bytes");
}

// Checks what the layout asks for against what this reader takes.
std::optional<Failure> check_layout(const Layout& l) {
    const bool bits_ok =
        l.bits == 1 || l.bits == 2 || l.bits == 4 || l.bits == 8 || l.bits == 16 || l.bits == 24 || l.bits == 32;
    if (!bits_ok) return unsupported(std::to_string(l.bits) + " bits a pixel");
    const bool compression_ok =
        l.compression == plain || (l.compression == rle8 && l.bits == 8) || (l.compression == rle4 && l.bits == 4) ||
        ((l.compression == bit_fields || l.compression == alpha_bit_fields) && (l.bits == 16 || l.bits == 32));
    if (!compression_ok)
        return unsupported("compression " + std::to_string(l.compression) + " with " + std::to_string(l.bits) +
                           " bits a pixel");
    if (l.width <= 0 || l.height <= 0) return damaged("a width or height of 0");
    if (!picture_size_allowed(l.width, l.height)) return too_large_reason(l.width, l.height);
    if (l.bits <= 8 && l.palette.empty()) return damaged("no colour table");
    if (l.top_down && (l.compression == rle8 || l.compression == rle4)) return damaged("top-down rows with RLE");
    return std::nullopt;
}

void put_index(std::uint8_t* px, const Layout& l, std::size_t index) {
    const auto& c = index < l.palette.size() ? l.palette[index] : std::array<std::uint8_t, 3>{0, 0, 0};
    px[0] = c[0], px[1] = c[1], px[2] = c[2], px[3] = 255;
}

// One channel of a bit-fields pixel scaled to 8 bits (a channel without mask reads 0).
std::uint8_t channel(std::uint32_t pixel, std::uint32_t mask) {
    if (mask == 0) return 0;
    const int shift = std::countr_zero(mask);
    const std::uint64_t top = mask >> shift;
    return static_cast<std::uint8_t>((((pixel & mask) >> shift) * 255 + top / 2) / top);
}

// One stored row to rgba; with keep_alpha false every pixel is opaque.
void decode_row(const std::uint8_t* in, const Layout& l, bool keep_alpha, std::uint8_t* rgba) {
    const bool alpha = keep_alpha && l.masks[3] != 0 && (l.bits == 16 || l.bits == 32);
    for (std::size_t x = 0; x < static_cast<std::size_t>(l.width); ++x) {
        std::uint8_t* px = rgba + x * 4;
        if (l.bits <= 8) {
            const std::size_t bit = x * static_cast<std::size_t>(l.bits);
            const int shift = 8 - l.bits - static_cast<int>(bit % 8);
            put_index(px, l, (in[bit / 8] >> shift) & ((1u << l.bits) - 1));
        } else if (l.bits == 24) {
            const std::uint8_t* s = in + x * 3;
            px[0] = s[2], px[1] = s[1], px[2] = s[0], px[3] = 255;
        } else {
            const std::uint32_t v = l.bits == 16 ? get_le16(in + x * 2) : get_le32(in + x * 4);
            px[0] = channel(v, l.masks[0]), px[1] = channel(v, l.masks[1]), px[2] = channel(v, l.masks[2]);
            px[3] = alpha ? channel(v, l.masks[3]) : 255;
        }
    }
}

// Whether any pixel has an alpha other than 0: many writers leave the alpha of
// 32-bit pictures at 0, and then it means nothing.
bool any_alpha(ByteSource& bytes, const Layout& l, std::size_t stride, std::vector<std::uint8_t>& row) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(l.width) * 4);
    for (std::int64_t r = 0; r < l.height; ++r) {
        if (bytes.read_at(l.pixel_offset + static_cast<std::uint64_t>(r) * stride, row.data(), row.size()) !=
            row.size())
            return true;
        decode_row(row.data(), l, true, rgba.data());
        for (std::size_t i = 3; i < rgba.size(); i += 4)
            if (rgba[i] != 0) return true;
    }
    return false;
}

Failure read_plain(ByteSource& bytes, const Layout& l, PictureRows& rows) {
    const std::size_t stride = ((static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.bits) + 31) / 32) * 4;
    const std::uint64_t rows_bytes = std::uint64_t{stride} * static_cast<std::uint64_t>(l.height);
    // The last row needs only the bytes of its pixels, not its padding.
    const std::size_t last_row = (static_cast<std::size_t>(l.width) * static_cast<std::size_t>(l.bits) + 7) / 8;
    if (l.pixel_offset > bytes.size() || rows_bytes - stride + last_row > bytes.size() - l.pixel_offset)
        return damaged("the pixels are cut short");
    std::vector<std::uint8_t> row(last_row);
    const bool alpha = l.masks[3] != 0 && (l.bits == 16 || l.bits == 32);
    const bool keep_alpha = alpha && any_alpha(bytes, l, stride, row);
    const int width = static_cast<int>(l.width), height = static_cast<int>(l.height);
    rows.begin({width, height, width, height, 1, 1});
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(l.width) * 4);
    for (int r = 0; r < height; ++r) {
        if (bytes.read_at(l.pixel_offset + static_cast<std::uint64_t>(r) * stride, row.data(), row.size()) !=
            row.size())
            return damaged("the pixels cannot be read");
        decode_row(row.data(), l, keep_alpha, rgba.data());
        rows.take(l.top_down ? r : height - 1 - r, 0, 1, rgba.data(), width);
    }
    return {};
}

// The RLE pairs, read a buffer at a time from the pixel offset.
class PairReader {
public:
    PairReader(ByteSource& bytes, std::uint64_t at) : bytes_(bytes), at_(at) {}
    // The next n bytes (n <= 256); null when the file ends first.
    const std::uint8_t* next(std::size_t n) {
        if (end_ - start_ < n) {
            std::copy(buffer_ + start_, buffer_ + end_, buffer_);
            end_ -= start_;
            start_ = 0;
            const std::size_t got = bytes_.read_at(at_, buffer_ + end_, sizeof buffer_ - end_);
            at_ += got;
            end_ += got;
            if (end_ < n) return nullptr;
        }
        const std::uint8_t* out = buffer_ + start_;
        start_ += n;
        return out;
    }

private:
    ByteSource& bytes_;
    std::uint64_t at_;
    std::uint8_t buffer_[4096];
    std::size_t start_ = 0, end_ = 0;
};

// Runs are drawn into one row, handed on when the picture moves off it.
Failure read_rle(ByteSource& bytes, const Layout& l, PictureRows& rows) {
    const int width = static_cast<int>(l.width), height = static_cast<int>(l.height);
    rows.begin({width, height, width, height, 1, 1});
    std::vector<std::uint8_t> line(static_cast<std::size_t>(l.width) * 4, 0);  // all transparent
    std::int64_t drawn_from = l.width, drawn_to = -1;                          // the span of the row drawn so far
    const bool four = l.compression == rle4;
    PairReader in(bytes, l.pixel_offset);
    std::int64_t x = 0, row = 0;  // row counts from the bottom
    const auto put = [&](std::size_t index) {
        if (x < l.width && row < l.height) {
            put_index(line.data() + static_cast<std::size_t>(x) * 4, l, index);
            drawn_from = std::min(drawn_from, x);
            drawn_to = x;
        }
        ++x;
    };
    // Only the span drawn is handed on: a run of a few pixels on a wide row costs a few pixels.
    const auto hand_on = [&] {
        if (drawn_to < drawn_from) return;
        const auto from = static_cast<std::size_t>(drawn_from) * 4, to = static_cast<std::size_t>(drawn_to + 1) * 4;
        rows.take(static_cast<int>(l.height - 1 - row), static_cast<int>(drawn_from), 1, line.data() + from,
                  static_cast<int>(drawn_to - drawn_from + 1));
        std::fill(line.begin() + static_cast<std::ptrdiff_t>(from), line.begin() + static_cast<std::ptrdiff_t>(to),
                  std::uint8_t{0});
        drawn_from = l.width;
        drawn_to = -1;
    };
    for (;;) {
        const std::uint8_t* pair = in.next(2);
        if (!pair) return damaged("the pixels are cut short");
        const std::uint8_t count = pair[0], value = pair[1];
        if (count > 0) {
            if (x >= l.width) {  // off the row: nothing to draw
                x += count;
                continue;
            }
            for (int i = 0; i < count; ++i) put(four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
            continue;
        }
        if (value == 0) {  // end of row
            hand_on();
            x = 0;
            ++row;
        } else if (value == 1) {  // end of picture
            break;
        } else if (value == 2) {  // move
            const std::uint8_t* move = in.next(2);
            if (!move) return damaged("the pixels are cut short");
            x += move[0];
            if (move[1] > 0) hand_on();
            row += move[1];
        } else {  // value indices stored as they are, padded to 2 bytes
            const auto n = static_cast<std::size_t>(four ? (value + 1) / 2 : value);
            const std::uint8_t* run = in.next((n + 1) / 2 * 2);
            if (!run) return damaged("the pixels are cut short");
            for (int i = 0; i < value; ++i) {
                const std::uint8_t b = run[four ? i / 2 : i];
                put(four ? (i % 2 == 0 ? b >> 4 : b & 0x0F) : b);
            }
        }
        if (row > l.height) break;  // past the top: the rest cannot show
    }
    hand_on();
    return {};
}

}  // namespace

std::string read_any_bmp(ByteSource& bytes, PictureRows& rows) {
    std::vector<std::uint8_t> head(static_cast<std::size_t>(std::min<std::uint64_t>(bytes.size(), head_bytes)));
    if (bytes.read_at(0, head.data(), head.size()) != head.size()) return damaged("the header cannot be read");
    const FileBytes f(head.data(), head.size());
    if (!f.has(0, 2) || head[0] != 'B' || head[1] != 'M') return damaged("no BM signature");
    Layout l;
    if (auto failure = read_layout(f, l)) return std::move(*failure);
    if (auto failure = check_layout(l)) return std::move(*failure);
    if (l.compression == rle8 || l.compression == rle4) return read_rle(bytes, l, rows);
    return read_plain(bytes, l, rows);
}

}  // namespace tavelin
