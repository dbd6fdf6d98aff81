#include "driver/run_sink.h"

#include <algorithm>

#include "write/output_failure.h"

namespace tavelin {

// One file of the run: on disk under its temporary name, or in memory.
class RunSinkFile final : public api::SinkFile {
public:
    RunSinkFile(RunSink& sink, const api::File& file, std::string path, std::unique_ptr<OutputFiles::File> on_disk)
        : sink_(sink), file_(file), path_(std::move(path)), on_disk_(std::move(on_disk)) {}

    bool write(const std::uint8_t* bytes, std::size_t size) override {
        // A write that fails on disk is told when the file is finished.
        if (on_disk_) on_disk_->write(bytes, size);
        if (!on_disk_ || sink_.files_.bytes_kept) file_.bytes.insert(file_.bytes.end(), bytes, bytes + size);
        return true;
    }

    bool finish() override {
        if (on_disk_ && !on_disk_->finish()) {
            sink_.refused_ = true;
            return false;
        }
        sink_.kept(std::move(file_), path_);
        finished_ = true;
        return true;
    }

    void discard() noexcept override {
        if (on_disk_) on_disk_->discard();
        file_.bytes.clear();
        if (finished_) sink_.dropped(path_);
        finished_ = false;
    }

private:
    RunSink& sink_;
    api::File file_;
    std::string path_;
    std::unique_ptr<OutputFiles::File> on_disk_;  // none: kept in memory
    bool finished_ = false;
};

void RunSink::message(const api::Message& message) {
    run_.out << message.text;
    if (message.kind != api::MessageKind::failure || !refused_) return;
    run_.out << std::flush;
    run_.err << take_output_failure(run_.output_owner);
}

std::unique_ptr<api::SinkFile> RunSink::open(const api::File& file) {
    std::string path = run_.names.base_name + file.name_suffix;
    std::unique_ptr<OutputFiles::File> on_disk;
    if (!files_.in_memory) {
        on_disk = disk_.create(path);
        if (!on_disk) {
            refused_ = true;
            return nullptr;
        }
    }
    return std::make_unique<RunSinkFile>(*this, file, std::move(path), std::move(on_disk));
}

void RunSink::kept(api::File file, const std::string& path) {
    files_.kept.reserve(files_.kept.size() + 1);
    run_.created_outputs.reserve(run_.created_outputs.size() + 1);
    files_.kept.push_back(std::move(file));
    run_.created_outputs.push_back(path);
}

void RunSink::dropped(const std::string& path) {
    auto& names = run_.created_outputs;
    const auto it = std::find(names.rbegin(), names.rend(), path);
    if (it == names.rend()) return;
    const auto index = static_cast<std::ptrdiff_t>(names.size()) - 1 - (it - names.rbegin());
    names.erase(names.begin() + index);
    files_.kept.erase(files_.kept.begin() + index);
}

}  // namespace tavelin
