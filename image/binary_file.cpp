#include "image/binary_file.h"

#include <utility>

namespace tavelin {

namespace {

struct FaultPlan {
    FileFault kind = FileFault::create;
    std::string name;  // empty: nothing armed
};
// Per thread, so that the runs of a batch on other threads never see a fault
// armed by a test.
thread_local FaultPlan fault_plan;

// The name a temporary file stands in for: "x.png.<tag>.tmp" or "x.png.tmp-<tag>"
// is written on its way to "x.png", and a fault armed for the one hits the other.
std::string final_name_of(const std::string& path) {
    if (const auto at = path.rfind(".tmp-"); at != std::string::npos) return path.substr(0, at);
    const std::string tail = ".tmp";
    if (path.size() > tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0) {
        const std::string rest = path.substr(0, path.size() - tail.size());
        if (const auto dot = rest.rfind('.'); dot != std::string::npos) return rest.substr(0, dot);
    }
    return path;
}

bool names_file(const std::string& written_path, const std::string& name) {
    const std::string path = final_name_of(written_path);
    if (name.empty() || path.size() < name.size()) return false;
    if (path.compare(path.size() - name.size(), name.size(), name) != 0) return false;
    if (path.size() == name.size()) return true;
    const char before = path[path.size() - name.size() - 1];
    return before == '/' || before == '\\';
}

bool fault_fires(FileFault kind, const std::string& path) {
    return fault_plan.kind == kind && names_file(path, fault_plan.name);
}

}  // namespace

void arm_file_fault(FileFault kind, const std::string& name) { fault_plan = FaultPlan{kind, name}; }
void disarm_file_faults() { fault_plan = FaultPlan{}; }

void remove_file(const std::string& path) { std::remove(path.c_str()); }

BinaryFile::~BinaryFile() {
    if (stream_) std::fclose(stream_);
}

// The stream's default buffer (one disk block) makes a system call of every
// 4 KiB moved, which on a large picture costs as much as converting it; a
// buffer of stream_buffer_bytes cuts those calls eightfold.
BinaryFile::BinaryFile(std::FILE* stream, std::string path) : stream_(stream), path_(std::move(path)) {
    if (!stream_) return;
    // The stream fills its buffer before it reads any of it: no need to clear it.
    buffer_ = std::make_unique_for_overwrite<char[]>(stream_buffer_bytes);
    if (std::setvbuf(stream_, buffer_.get(), _IOFBF, stream_buffer_bytes) != 0) buffer_.reset();
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)),
      buffer_(std::move(other.buffer_)),
      path_(std::move(other.path_)),
      failed_(other.failed_) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        if (stream_) std::fclose(stream_);
        stream_ = std::exchange(other.stream_, nullptr);
        buffer_ = std::move(other.buffer_);
        path_ = std::move(other.path_);
        failed_ = other.failed_;
    }
    return *this;
}

BinaryFile BinaryFile::open_read(const std::string& path) {
    return BinaryFile(std::fopen(path.c_str(), "rb"), path);
}

BinaryFile BinaryFile::create(const std::string& path) {
    if (fault_fires(FileFault::create, path)) return BinaryFile();
    return BinaryFile(std::fopen(path.c_str(), "wb"), path);
}

bool BinaryFile::read_exact(void* data, std::size_t size) {
    if (!stream_) return false;
    if (size == 0) return true;
    return std::fread(data, 1, size, stream_) == size;
}

bool BinaryFile::write_all(const void* data, std::size_t size) {
    if (!stream_ || failed_) return failed_ = true, false;
    if (size == 0) return true;
    if (fault_fires(FileFault::write, path_) || std::fwrite(data, 1, size, stream_) != size) {
        failed_ = true;
        return false;
    }
    return true;
}

bool BinaryFile::seek(long offset) {
    if (!stream_) return false;
    std::clearerr(stream_);
    return std::fseek(stream_, offset, SEEK_SET) == 0;
}

long BinaryFile::size() {
    if (!stream_) return -1;
    const long here = std::ftell(stream_);
    if (here < 0 || std::fseek(stream_, 0, SEEK_END) != 0) return -1;
    const long end = std::ftell(stream_);
    if (std::fseek(stream_, here, SEEK_SET) != 0) return -1;
    return end;
}

bool BinaryFile::close() {
    if (!stream_) return false;
    bool ok = !failed_;
    if (std::fflush(stream_) != 0) ok = false;
    if (std::fclose(stream_) != 0) ok = false;
    stream_ = nullptr;
    buffer_.reset();
    if (fault_fires(FileFault::close, path_)) ok = false;
    failed_ = !ok;
    return ok;
}

}  // namespace tavelin
