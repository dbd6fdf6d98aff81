#include "image/output_writer.h"

#include <algorithm>

#include "image/dib_preview.h"
#include "image/output_guard.h"
#include "image/pending_outputs.h"

namespace tavelin {

namespace {

// Hands the pieces of a file, in file order, to put(data, size): the file is
// written from the stage's own data, never copied whole first.
template <class Put>
void for_each_piece(const FileContent& content, Put put) {
    if (const auto* s = std::get_if<ScreenFile>(&content)) {
        put(s->pixels.data(), screen_pixel_bytes);
        put(s->control.data(), s->control.size());
        for (const PaletteBlock& p : s->palettes) put(p.data(), p.size());
    } else if (const auto* b = std::get_if<BrooksFile>(&content)) {
        put(b->pixels.data(), brooks_file_pixel_bytes);
        put(b->line_palettes.data(), brooks_file_palette_bytes);
    } else if (const auto* p = std::get_if<PreviewFile>(&content)) {
        const DibHeader header = build_dib_header(p->width, p->height);
        put(header.data(), header.size());
        std::vector<std::uint8_t> row(std::size_t{p->width} * 3);
        for (std::size_t at = 0; at + p->width <= p->levels.size(); at += p->width) {
            for (std::size_t x = 0; x < p->width; ++x) {
                const std::uint16_t c = p->levels[at + x];
                row[3 * x] = static_cast<std::uint8_t>((c & 0x0F) * 16);
                row[3 * x + 1] = static_cast<std::uint8_t>((c >> 4 & 0x0F) * 16);
                row[3 * x + 2] = static_cast<std::uint8_t>((c >> 8 & 0x0F) * 16);
            }
            put(row.data(), row.size());
        }
    } else if (const auto* t = std::get_if<IndexedBmpFile>(&content)) {
        put(t->bytes.data(), t->bytes.size());
    }
}

}  // namespace

std::vector<std::uint8_t> file_bytes(const FileContent& content) {
    std::vector<std::uint8_t> bytes;
    for_each_piece(content, [&bytes](const std::uint8_t* data, std::size_t size) {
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

Outcome write_stage_files(ConversionRun& run, const StageWork& work) {
    if (run.captured_outputs) return capture_stage_files(run, work);
    OutputGuard guard(run.output_owner);
    for (const OutputFile& f : work.files) {
        BinaryFile* file = guard.create(path_of(run.names, f.kind));
        if (!file) return ConversionResult::result_output_error;
        if (!f.content) continue;
        for_each_piece(*f.content, [file](const std::uint8_t* data, std::size_t size) { file->write_all(data, size); });
        if (!guard.finish(file)) return ConversionResult::result_output_error;
    }
    if (!work.outcome.ok()) return work.outcome;  // the guard removes what was begun
    guard.keep();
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
