#include "image/output_guard.h"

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

}  // namespace tavelin
