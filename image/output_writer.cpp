#include "image/output_writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "image/dib_preview.h"
#include "image/output_guard.h"
#include "image/pending_outputs.h"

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

// One preview row as the file stores it; row holds 3 * width + 1 bytes, the
// last a spare for the fourth byte of the last store.
void put_preview_row(const std::uint16_t* levels, std::size_t width, std::uint8_t* row) {
    const auto& words = preview_pixel_words();
    for (std::size_t x = 0; x < width; ++x, row += 3) {
        store_le32(row, words[levels[x] & 0x0FFFu]);
    }
}

// Line n of a 3200-colour file as preview bytes: the line palette read as
// levels once, then one lookup and one store a pixel (each shown twice in a
// wide preview). Only the row's own bytes are written, so that neighbouring
// rows can be made on different threads.
void put_brooks_preview_row(const BrooksFile& field, std::size_t n, bool wide, std::uint8_t* row) {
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

// Rows of a 3200-colour preview made at a time. While one block is written,
// the helpers of the run make the next into a second buffer, so a 640 x 400
// preview costs little more than writing it. Blocks of 100 rows keep the
// writes few (each costs the system about as much as many rows); two of them
// in memory at once still keep a run under 5 MiB.
constexpr std::size_t preview_block_rows = 100;

// The preview of a 3200-colour picture, bottom row first as the file holds
// it: row r is line 199 - r / fields of field r % fields (the fields of a
// 400-line picture take turns).
template <class Put>
void put_brooks_preview(const BrooksPreviewFile& preview, ConversionRun* run, Put put) {
    const std::size_t row_bytes = std::size_t{preview.width} * 3;
    const bool wide = preview.width == 640;
    const std::size_t fields = preview.fields.size();
    const std::size_t rows = 200 * fields;
    const std::size_t block_rows = std::min(rows, preview_block_rows);
    const std::size_t block_count = (rows + preview_block_rows - 1) / preview_block_rows;
    auto rows_of_block = [&](std::size_t b) { return std::min(preview_block_rows, rows - b * preview_block_rows); };
    std::array<std::vector<std::uint8_t>, 2> blocks;
    std::size_t first = 0;  // the first row of the block being made
    std::uint8_t* target = nullptr;
    auto make_rows = [&](LineRange range) {
        for (std::size_t i = range.begin; i < range.end; ++i) {
            const std::size_t r = first + i;
            put_brooks_preview_row(preview.fields[r % fields], 199 - r / fields, wide, target + i * row_bytes);
        }
    };
    blocks[0].resize(block_rows * row_bytes);
    if (!run) {
        target = blocks[0].data();
        for (std::size_t b = 0; b < block_count; ++b) {
            first = b * preview_block_rows;
            make_rows({0, rows_of_block(b), 0});
            put(target, rows_of_block(b) * row_bytes);
        }
        return;
    }
    // Block b is made into buffer b % 2.
    if (block_count > 1) blocks[1].resize(block_rows * row_bytes);
    // Declared after the buffers: the work on them ends before they go.
    const LineRangesFinisher finisher(*run);
    auto start_block = [&](std::size_t b) {
        first = b * preview_block_rows;
        target = blocks[b % 2].data();
        run->start_line_ranges(rows_of_block(b), make_rows);
    };
    start_block(0);
    for (std::size_t b = 0; b < block_count; ++b) {
        run->finish_line_ranges();
        if (b + 1 < block_count) start_block(b + 1);
        put(blocks[b % 2].data(), rows_of_block(b) * row_bytes);
    }
}

// Hands the pieces of a file, in file order, to put(data, size): the file is
// written from the stage's own data, never copied whole first.
// A run, when given, lends its threads to making preview rows.
template <class Put>
void for_each_piece(const FileContent& content, ConversionRun* run, Put put) {
    if (const auto* s = std::get_if<ScreenFile>(&content)) {
        put(s->pixels.data(), screen_pixel_bytes);
        put(s->control.data(), s->control.size());
        for (const PaletteBlock& p : s->palettes) put(p.data(), p.size());
    } else if (const auto* b = std::get_if<BrooksFile>(&content)) {
        put(b->pixels.data(), brooks_file_pixel_bytes);
        put(b->line_palettes.data(), brooks_file_palette_bytes);
    } else if (const auto* bp = std::get_if<BrooksPreviewFile>(&content)) {
        const DibHeader header = build_dib_header(bp->width, bp->height);
        put(header.data(), header.size());
        put_brooks_preview(*bp, run, put);
    } else if (const auto* p = std::get_if<PreviewFile>(&content)) {
        const DibHeader header = build_dib_header(p->width, p->height);
        put(header.data(), header.size());
        const std::size_t row_bytes = std::size_t{p->width} * 3;
        std::vector<std::uint8_t> row(row_bytes + 1);
        for (std::size_t at = 0; at + p->width <= p->levels.size(); at += p->width) {
            put_preview_row(p->levels.data() + at, p->width, row.data());
            put(row.data(), row_bytes);
        }
    } else if (const auto* t = std::get_if<IndexedBmpFile>(&content)) {
        put(t->bytes.data(), t->bytes.size());
    }
}

}  // namespace

std::vector<std::uint8_t> file_bytes(const FileContent& content) {
    std::vector<std::uint8_t> bytes;
    for_each_piece(content, nullptr, [&bytes](const std::uint8_t* data, std::size_t size) {
        bytes.insert(bytes.end(), data, data + size);
    });
    return bytes;
}

namespace {

// The files of a stage that went well, kept in memory and reported as if written.
Outcome capture_stage_files(ConversionRun& run, const StageWork& work) {
    if (!work.outcome.ok()) return work.outcome;
    for (const OutputFile& f : work.files) {
        run.captured_outputs->push_back(
            CapturedFile{path_of(run.names, f.kind), f.content ? file_bytes(*f.content) : std::vector<std::uint8_t>{}});
        run.created_outputs.push_back(path_of(run.names, f.kind));
    }
    for (const std::string& line : work.lines) run.out << line;
    return work.outcome;
}

}  // namespace

void StageOutputs::create_ahead(const std::vector<FileKind>& kinds) {
    // Files kept in memory are made when the stage is written.
    if (run_.captured_outputs) return;
    for (const FileKind kind : kinds) {
        if (ahead_failed()) return;
        made_ahead_.push_back(Made{kind, guard_.create(path_of(run_.names, kind))});
    }
}

BinaryFile* StageOutputs::file_for(FileKind kind) {
    for (const Made& m : made_ahead_)
        if (m.kind == kind) return m.file;
    // After a file that could not be made ahead, nothing else is made.
    if (ahead_failed()) return nullptr;
    return guard_.create(path_of(run_.names, kind));
}

Outcome write_stage_files(ConversionRun& run, const StageWork& work) {
    StageOutputs outputs(run);
    return write_stage_files(run, work, outputs);
}

Outcome write_stage_files(ConversionRun& run, const StageWork& work, StageOutputs& outputs) {
    if (run.captured_outputs) return capture_stage_files(run, work);
    // On any failure the stage's files go at once, made ahead or not.
    const auto failed = [&outputs](Outcome why) {
        outputs.guard_.discard();
        return why;
    };
    for (const OutputFile& f : work.files) {
        BinaryFile* file = outputs.file_for(f.kind);
        if (!file) return failed(ConversionResult::result_output_error);
        if (!f.content) continue;
        for_each_piece(*f.content, &run,
                       [file](const std::uint8_t* data, std::size_t size) { file->write_all(data, size); });
        if (!outputs.guard_.finish(file)) return failed(ConversionResult::result_output_error);
    }
    if (!work.outcome.ok()) return failed(work.outcome);  // what was begun is removed
    outputs.guard_.keep();
    for (const OutputFile& f : work.files) run.created_outputs.push_back(path_of(run.names, f.kind));
    for (const std::string& line : work.lines) run.out << line;
    return work.outcome;
}

void remove_created_output(ConversionRun& run, const std::string& path) {
    // Kept files are still under their temporary names until the run ends.
    if (run.captured_outputs) {
        auto& files = *run.captured_outputs;
        files.erase(std::remove_if(files.begin(), files.end(), [&](const CapturedFile& f) { return f.path == path; }),
                    files.end());
    } else {
        discard_pending_output(path, run.output_owner);
    }
    auto& list = run.created_outputs;
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
}

}  // namespace tavelin
