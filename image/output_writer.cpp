#include "image/output_writer.h"

#include <algorithm>

#include "image/dib_preview.h"
#include "image/output_guard.h"
#include "image/pending_outputs.h"

namespace tavelin {

namespace {

void append(std::vector<std::uint8_t>& bytes, const std::uint8_t* data, std::size_t size) {
    bytes.insert(bytes.end(), data, data + size);
}

struct Serialise {
    std::vector<std::uint8_t> operator()(const ScreenFile& s) const {
        std::vector<std::uint8_t> bytes;
        bytes.reserve(screen_file_bytes);
        append(bytes, s.pixels.data(), screen_pixel_bytes);
        append(bytes, s.control.data(), s.control.size());
        for (const PaletteBlock& p : s.palettes) append(bytes, p.data(), p.size());
        return bytes;
    }
    std::vector<std::uint8_t> operator()(const BrooksFile& b) const {
        std::vector<std::uint8_t> bytes;
        append(bytes, b.pixels.data(), brooks_file_pixel_bytes);
        append(bytes, b.line_palettes.data(), brooks_file_palette_bytes);
        return bytes;
    }
    std::vector<std::uint8_t> operator()(const PreviewFile& p) const {
        const DibHeader header = build_dib_header(p.width, p.height);
        std::vector<std::uint8_t> bytes(header.begin(), header.end());
        append(bytes, p.rows.data(), p.rows.size());
        return bytes;
    }
    std::vector<std::uint8_t> operator()(const IndexedBmpFile& b) const { return b.bytes; }
};

}  // namespace

std::vector<std::uint8_t> file_bytes(const FileContent& content) { return std::visit(Serialise{}, content); }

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
    OutputGuard guard;
    for (const OutputFile& f : work.files) {
        BinaryFile* file = guard.create(path_of(run.names, f.kind));
        if (!file) return ConversionResult::result_output_error;
        if (!f.content) continue;
        const std::vector<std::uint8_t> bytes = file_bytes(*f.content);
        file->write_all(bytes.data(), bytes.size());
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
        discard_pending_output(path);
    }
    auto& list = run.created_outputs;
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
}

}  // namespace tavelin
