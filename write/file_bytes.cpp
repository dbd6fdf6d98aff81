#include "write/file_bytes.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "shr/packed_files.h"
#include "write/dib_preview.h"

namespace tavelin {

namespace {

// Blue, green, red of every three-level colour as the preview stores them
// (each level times 16), in the low three bytes of a little-endian word, so
// that a pixel is one lookup and one four-byte store.
const std::array<std::uint32_t, 4096>& preview_pixel_words() {
    static const auto words = [] {
        std::array<std::uint32_t, 4096> t{};
        for (std::uint32_t c = 0; c < t.size(); ++c)
            t[c] = (c & 0x0F) * 16 | ((c >> 4 & 0x0F) * 16) << 8 | ((c >> 8 & 0x0F) * 16) << 16;
        return t;
    }();
    return words;
}

// Little-endian stores of a whole word: one store where the machine is
// little-endian, byte by byte elsewhere.
void store_le32(std::uint8_t* at, std::uint32_t w) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, &w, sizeof w);
    } else {
        for (std::size_t i = 0; i < sizeof w; ++i) at[i] = static_cast<std::uint8_t>(w >> (8 * i));
    }
}

void store_le64(std::uint8_t* at, std::uint64_t w) {
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(at, &w, sizeof w);
    } else {
        for (std::size_t i = 0; i < sizeof w; ++i) at[i] = static_cast<std::uint8_t>(w >> (8 * i));
    }
}

// Line n of a 3200-colour file as preview bytes: the line palette read as
// levels once, then one lookup and one store a pixel (each shown twice in a
// wide preview). Only the row's own bytes are written, so that neighbouring
// rows can be made on different threads.
void put_3200_preview_row(const Mode3200File& field, std::size_t n, bool wide, std::uint8_t* row) {
    const auto& words = preview_pixel_words();
    // Colour k sits at byte 30 - 2k: green << 4 | blue, then red.
    const std::uint8_t* palette = field.line_palettes.data() + 32 * n;
    std::array<std::uint32_t, 16> shown{};
    for (std::size_t k = 0; k < shown.size(); ++k) {
        const std::uint8_t* word = palette + 30 - 2 * k;
        shown[k] = words[(word[1] & 0x0Fu) << 8 | word[0]];
    }
    const std::uint8_t* pixels = field.pixels.data() + 160 * n;
    // Whole-word stores run two bytes (wide) or one byte past a pixel pair,
    // which the next pair overwrites; the last pair is stored exactly.
    constexpr std::size_t last = 159;
    if (wide) {
        // Each pixel twice: six bytes from one eight-byte store.
        for (std::size_t b = 0; b < last; ++b, row += 12) {
            const std::uint64_t left = shown[pixels[b] >> 4], right = shown[pixels[b] & 0x0Fu];
            store_le64(row, left | left << 24);
            store_le64(row + 6, right | right << 24);
        }
        std::array<std::uint8_t, 16> tail{};
        const std::uint64_t left = shown[pixels[last] >> 4], right = shown[pixels[last] & 0x0Fu];
        store_le64(tail.data(), left | left << 24);
        store_le64(tail.data() + 6, right | right << 24);
        std::memcpy(row, tail.data(), 12);
        return;
    }
    for (std::size_t b = 0; b < last; ++b, row += 6) {
        store_le32(row, shown[pixels[b] >> 4]);
        store_le32(row + 3, shown[pixels[b] & 0x0Fu]);
    }
    std::array<std::uint8_t, 8> tail{};
    store_le32(tail.data(), shown[pixels[last] >> 4]);
    store_le32(tail.data() + 3, shown[pixels[last] & 0x0Fu]);
    std::memcpy(row, tail.data(), 6);
}

// A preview's rows, made by make_row(r, row) a block at a time into one
// buffer, each block handed to put(data, size).
template <class MakeRow, class Put>
void put_rows_in_blocks(std::size_t rows, std::size_t row_bytes, MakeRow make_row, Put put) {
    std::vector<std::uint8_t> block(std::min(rows, preview_block_rows) * row_bytes);
    for (std::size_t first = 0; first < rows; first += preview_block_rows) {
        const std::size_t count = std::min(preview_block_rows, rows - first);
        for (std::size_t i = 0; i < count; ++i) make_row(first + i, block.data() + i * row_bytes);
        put(block.data(), count * row_bytes);
    }
}

template <class Put>
void put_3200_preview(const Mode3200PreviewFile& preview, Put put) {
    const Mode3200PreviewShape shape(preview);
    put_rows_in_blocks(
        shape.rows(), std::size_t{shape.width} * 3,
        [&shape](std::size_t r, std::uint8_t* row) { put_3200_preview_row(shape, r, row); }, put);
}

// The twelve bytes that the four pixels of a packed byte take in the file,
// for every byte: a row of 640 pixels is then 160 copies.
using PackedPixelBytes = std::array<std::array<std::uint8_t, 12>, 256>;

PackedPixelBytes packed_pixel_bytes(const std::array<std::uint16_t, 4>& colors) {
    const auto& words = preview_pixel_words();
    PackedPixelBytes bytes{};
    for (std::size_t packed = 0; packed < bytes.size(); ++packed)
        for (std::size_t k = 0; k < 4; ++k) {
            const std::uint32_t word = words[colors[(packed >> (6 - 2 * k)) & 3u] & 0x0FFFu];
            for (std::size_t i = 0; i < 3; ++i) bytes[packed][3 * k + i] = static_cast<std::uint8_t>(word >> (8 * i));
        }
    return bytes;
}

// The rows of a preview of packed lines: each packed byte of a line the twelve
// bytes of its four pixels.
template <class Put>
void put_packed_preview(const PreviewFile& preview, Put put) {
    const PackedPixelBytes shown = packed_pixel_bytes(preview.colors);
    const auto make_row = [&](std::size_t r, std::uint8_t* row) {
        const std::uint8_t* line = preview.lines.data() + r * PreviewFile::line_bytes;
        for (std::size_t j = 0; j < PreviewFile::line_bytes; ++j, row += 12)
            std::memcpy(row, shown[line[j]].data(), 12);
    };
    put_rows_in_blocks(preview.lines.size() / PreviewFile::line_bytes, std::size_t{PreviewFile::width} * 3, make_row,
                       put);
}

// Hands the pieces of a file, in file order, to put(data, size): the file is
// written from the stage's own data, never copied whole first.
template <class Put>
void for_each_piece(const FileContent& content, Put put) {
    if (const auto* s = std::get_if<ScreenFile>(&content)) {
        put(s->pixels.data(), screen_pixel_bytes);
        put(s->control.data(), s->control.size());
        for (const PaletteBlock& p : s->palettes) put(p.data(), p.size());
    } else if (const auto* b = std::get_if<Mode3200File>(&content)) {
        put(b->pixels.data(), mode3200_pixel_bytes);
        put(b->line_palettes.data(), mode3200_palettes_bytes);
    } else if (const auto* bp = std::get_if<Mode3200PreviewFile>(&content)) {
        const DibHeader header = build_dib_header(bp->width, bp->height);
        put(header.data(), header.size());
        put_3200_preview(*bp, put);
    } else if (const auto* p = std::get_if<PreviewFile>(&content)) {
        const DibHeader header = build_dib_header(PreviewFile::width, p->height);
        put(header.data(), header.size());
        put_packed_preview(*p, put);
    } else if (const auto* t = std::get_if<IndexedBmpFile>(&content)) {
        put(t->bytes.data(), t->bytes.size());
    }
}

}  // namespace

// Row r of the preview (bottom row first): line 199 - r / fields of field
// r % fields, the fields of a 400-line picture taking turns.
void put_3200_preview_row(const Mode3200PreviewShape& shape, std::size_t r, std::uint8_t* row) {
    put_3200_preview_row(*shape.fields[r % shape.field_count], 199 - r / shape.field_count, shape.width == 640, row);
}

void write_content(const FileContent& content, OutputFiles::File& file) {
    for_each_piece(content, [&file](const std::uint8_t* data, std::size_t size) { file.write(data, size); });
}

std::vector<std::uint8_t> file_bytes(const FileContent& content) {
    std::vector<std::uint8_t> bytes;
    for_each_piece(content, [&bytes](const std::uint8_t* data, std::size_t size) {
        bytes.insert(bytes.end(), data, data + size);
    });
    return bytes;
}

std::vector<std::uint8_t> formatted_bytes(const FileContent& content, OutputFormat format) {
    const bool screen = std::holds_alternative<ScreenFile>(content);
    const bool mode3200 = std::holds_alternative<Mode3200File>(content);
    if (format == OutputFormat::raw || (!screen && !mode3200) || (mode3200 && format != OutputFormat::apf)) return {};
    const std::vector<std::uint8_t> raw = file_bytes(content);
    if (mode3200) return apf_of_3200(raw);
    return format == OutputFormat::packed ? packed_screen_file(raw) : apf_of_screen(raw);
}

}  // namespace tavelin
