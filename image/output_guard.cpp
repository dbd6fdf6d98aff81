#include "image/output_guard.h"

#include "image/pending_outputs.h"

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
    PendingFile pending = create_pending_output(path, owner_);
    if (!pending.file.is_open()) return nullptr;
    *file = std::move(pending.file);
    outputs_.push_back(Output{pending.slot, std::move(file)});
    return outputs_.back().file.get();
}

bool OutputGuard::finish(BinaryFile* file) { return file != nullptr && file->close(); }

}  // namespace tavelin
