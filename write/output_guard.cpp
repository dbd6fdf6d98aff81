/*
 * Makes a stage's files through the pending-output slots and holds each open file beside its slot
 * number, so that both can be given up together. A create or close that fails notes the system's
 * reason under the run's owner.
 */
#include "write/output_guard.h"

#include <cerrno>

#include "write/output_failure.h"
#include "write/pending_outputs.h"

namespace tavelin {

OutputGuard::~OutputGuard() {
    if (!kept_) discard();
}

void OutputGuard::discard() noexcept {
    for (auto& output : outputs_) {
        output.file->abandon();
        discard_pending_output(output.slot);
    }
    outputs_.clear();
}

BinaryFile* OutputGuard::create(const std::string& path) {
    // Everything that can throw comes before the file exists.
    outputs_.reserve(outputs_.size() + 1);
    auto file = std::make_unique<BinaryFile>();
    std::string final_path = path;
    // Cleared so that a failure which sets no errno is reported as an unknown error, not with a
    // stale reason.
    errno = 0;
    PendingFile pending = create_pending_output(path, owner_);
    if (!pending.file.is_open()) {
        note_output_failure(owner_, path, errno);
        return nullptr;
    }
    *file = std::move(pending.file);
    outputs_.push_back(Output{pending.slot, std::move(file), std::move(final_path)});
    return outputs_.back().file.get();
}

bool OutputGuard::finish(BinaryFile* file) {
    if (file == nullptr) return false;
    if (file->close()) return true;
    // The file knows only its error, so its output name is looked up here.
    for (const Output& output : outputs_)
        if (output.file.get() == file) note_output_failure(owner_, output.final_path, file->error());
    return false;
}

}  // namespace tavelin
