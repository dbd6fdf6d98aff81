/*
 * Each file gathers its bytes in its own buffer and hands them to the list only on finish, so an
 * unfinished file leaves no trace there. The files share the caller's list by reference, so it
 * must outlive them.
 */
#include "write/memory_output_files.h"

#include <algorithm>

namespace tavelin {

namespace {

class MemoryOutputFile final : public OutputFiles::File {
public:
    MemoryOutputFile(std::string path, std::vector<CapturedFile>& files) : path_(std::move(path)), files_(files) {}

    void write(const std::uint8_t* data, std::size_t size) override { bytes_.insert(bytes_.end(), data, data + size); }

    bool finish() override {
        files_.push_back(CapturedFile{path_, std::move(bytes_)});
        finished_ = true;
        return true;
    }

    void discard() noexcept override {
        bytes_.clear();
        if (!finished_) return;
        // The last file of that name is this one: files finish in order.
        const auto it =
            std::find_if(files_.rbegin(), files_.rend(), [&](const CapturedFile& f) { return f.path == path_; });
        // base() of a reverse iterator points one past its element, hence the step: with three
        // entries and a match at rbegin(), next(it).base() is index 2.
        if (it != files_.rend()) files_.erase(std::next(it).base());
        finished_ = false;
    }

private:
    std::string path_;
    std::vector<CapturedFile>& files_;
    std::vector<std::uint8_t> bytes_;
    bool finished_ = false;
};

}  // namespace

std::unique_ptr<OutputFiles::File> MemoryOutputFiles::create(const std::string& path) {
    return std::make_unique<MemoryOutputFile>(path, files_);
}

}  // namespace tavelin
