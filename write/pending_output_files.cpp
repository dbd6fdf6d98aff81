#include "write/pending_output_files.h"

#include <cerrno>

#include "write/output_failure.h"
#include "write/pending_outputs.h"

namespace tavelin {

namespace {

class PendingOutputFile final : public OutputFiles::File {
public:
    PendingOutputFile(std::string path, std::uint64_t owner) : path_(std::move(path)), owner_(owner) {}
    // A file neither finished nor discarded was not made whole: it goes.
    ~PendingOutputFile() override {
        if (!finished_) PendingOutputFile::discard();
    }
    PendingOutputFile(const PendingOutputFile&) = delete;
    PendingOutputFile& operator=(const PendingOutputFile&) = delete;

    // The temporary file made for it; false when it could not be created.
    bool open(PendingFile pending) {
        file_ = std::move(pending.file);
        slot_ = pending.slot;
        return file_.is_open();
    }

    void write(const std::uint8_t* data, std::size_t size) override { file_.write_all(data, size); }

    bool finish() override {
        finished_ = true;
        if (file_.close()) return true;
        note_output_failure(owner_, path_, file_.error());
        return false;
    }

    void discard() noexcept override {
        finished_ = true;
        if (slot_ < 0) return;
        file_.abandon();
        discard_pending_output(slot_);
        slot_ = -1;
    }

private:
    BinaryFile file_;
    int slot_ = -1;
    std::string path_;  // named in the reason when it cannot be written
    std::uint64_t owner_;
    bool finished_ = false;
};

}  // namespace

std::unique_ptr<OutputFiles::File> PendingOutputFiles::create(const std::string& path) {
    // Everything that can throw comes before the file exists.
    auto file = std::make_unique<PendingOutputFile>(path, owner_);
    errno = 0;
    if (file->open(create_pending_output(path, owner_))) return file;
    note_output_failure(owner_, path, errno);
    return nullptr;
}

}  // namespace tavelin
