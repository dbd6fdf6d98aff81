#include "image/output_guard.h"

#include <algorithm>

namespace tavelin {

OutputGuard::~OutputGuard() {
    if (kept_) return;
    for (auto& output : outputs_) {
        output.file->close();
        remove_file(output.path);
    }
}

BinaryFile* OutputGuard::create(const std::string& path) {
    auto file = std::make_unique<BinaryFile>(BinaryFile::create(path));
    if (!file->is_open()) return nullptr;
    outputs_.push_back(Output{path, std::move(file)});
    return outputs_.back().file.get();
}

bool OutputGuard::finish(BinaryFile* file) { return file != nullptr && file->close(); }

void OutputGuard::discard(BinaryFile* file) {
    auto it = std::find_if(outputs_.begin(), outputs_.end(),
                           [file](const Output& o) { return o.file.get() == file; });
    if (it == outputs_.end()) return;
    it->file->close();
    remove_file(it->path);
    outputs_.erase(it);
}

}  // namespace tavelin
