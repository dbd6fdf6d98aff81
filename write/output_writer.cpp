/*
 * Carries a stage's files from creation to the run's kept list. Each entry of the stage's work
 * takes the file made ahead for its kind or has one created, gets its bytes and is finished. Until
 * every entry has passed and the outcome is ok, StageOutputs alone owns the files, so one discard
 * undoes the whole stage.
 */
#include "write/output_writer.h"

#include <algorithm>

#include "write/file_bytes.h"
#include "write/streamed_preview.h"

namespace tavelin {

// Stops at the first failure and leaves its null entry last, which is how ahead_failed() sees it,
// also in later calls.
void StageOutputs::create_ahead(const std::vector<FileKind>& kinds) {
    for (const FileKind kind : kinds) {
        if (ahead_failed()) return;
        made_ahead_.push_back(Made{kind, create(kind)});
    }
}

StageOutputs::Made* StageOutputs::made_ahead(FileKind kind) {
    for (Made& m : made_ahead_)
        if (m.kind == kind) return &m;
    return nullptr;
}

OutputFiles::File* StageOutputs::file_for(FileKind kind) {
    if (const Made* m = made_ahead(kind)) return m->file;
    // After a file that could not be made ahead, nothing else is made.
    if (ahead_failed()) return nullptr;
    return create(kind);
}

OutputFiles::File* StageOutputs::create(FileKind kind) {
    const std::string& path = path_of(run_.names, kind);
    // Room for it before it exists, so that no file is left unheld.
    files_.reserve(files_.size() + 1);
    // Counts the files already held as well, so that keep() has room for all of them: with 3 kept
    // and 2 held, room for 6 is reserved, which the third file fills.
    run_.kept_outputs.reserve(run_.kept_outputs.size() + files_.size() + 1);
    std::unique_ptr<OutputFiles::File> file = run_.outputs ? run_.outputs->create(path) : disk_.create(path);
    if (!file) return nullptr;
    files_.push_back(ConversionRun::KeptOutput{path, std::move(file)});
    return files_.back().file.get();
}

void StageOutputs::keep() {
    for (ConversionRun::KeptOutput& f : files_) run_.kept_outputs.push_back(std::move(f));
    files_.clear();
}

// Emptying the list makes a second call harmless, such as the destructor's after a failed stage.
// The pointers in made_ahead_ must not be used after this.
void StageOutputs::discard() noexcept {
    for (ConversionRun::KeptOutput& f : files_) f.file->discard();
    files_.clear();
}

Outcome write_stage_files(ConversionRun& run, const StageWork& work) {
    StageOutputs outputs(run);
    return write_stage_files(run, work, outputs);
}

Outcome write_stage_files(ConversionRun& run, const StageWork& work, StageOutputs& outputs) {
    for (const std::string& note : work.notes) run.out << note;
    // On any failure the stage's files go at once, made ahead or not.
    const auto failed = [&outputs](Outcome why) {
        outputs.discard();
        return why;
    };
    for (const OutputFile& f : work.files) {
        OutputFiles::File* file = outputs.file_for(f.kind);
        if (!file) return failed(ConversionResult::result_output_error);
        if (!f.content) continue;
        // Bytes from formatted_bytes come first. Only when there are none is the content written
        // as it is, and not if the file made ahead already holds it whole, since that would add it
        // twice.
        const StageOutputs::Made* ahead = outputs.made_ahead(f.kind);
        if (const std::vector<std::uint8_t> packed = formatted_bytes(*f.content, run.format); !packed.empty())
            file->write(packed.data(), packed.size());
        else if (!ahead || !ahead->written) write_content(*f.content, *file);
        // write() returns nothing, so a failed write shows only here.
        if (!file->finish()) return failed(ConversionResult::result_output_error);
    }
    if (!work.outcome.ok()) return failed(work.outcome);  // what was begun is removed
    outputs.keep();
    for (const OutputFile& f : work.files) run.created_outputs.push_back(path_of(run.names, f.kind));
    for (const std::string& line : work.lines) run.out << line;
    return work.outcome;
}

std::unique_ptr<StreamedPreview> StageOutputs::stream_preview(const Mode3200PreviewShape& shape, const LinesMade& made,
                                                              std::size_t rows_a_line) {
    return std::make_unique<Mode3200PreviewAhead>(*this, run_, shape, made, rows_a_line);
}

void remove_created_output(ConversionRun& run, const std::string& path) {
    auto& kept = run.kept_outputs;
    // Searched from the back, so that of two files kept under one path the later one goes.
    const auto file = std::find_if(kept.rbegin(), kept.rend(), [&](const auto& k) { return k.path == path; });
    if (file != kept.rend()) {
        file->file->discard();
        kept.erase(std::next(file).base());
    }
    auto& list = run.created_outputs;
    list.erase(std::remove(list.begin(), list.end(), path), list.end());
}

}  // namespace tavelin
