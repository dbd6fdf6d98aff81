#include "image/binary_file.h"

#include <cerrno>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

namespace tavelin {

namespace {

struct FaultPlan {
    FileFault kind = FileFault::create;
    std::string name;  // empty: nothing armed
    int error = 0;
    bool fired = false;
};
FaultPlan fault_plan;

bool names_file(const std::string& path, const std::string& name) {
    if (name.empty() || path.size() < name.size()) return false;
    if (path.compare(path.size() - name.size(), name.size(), name) != 0) return false;
    if (path.size() == name.size()) return true;
    const char before = path[path.size() - name.size() - 1];
    return before == '/' || before == '\\';
}

bool fault_fires(FileFault kind, const std::string& path) {
    if (fault_plan.kind != kind || !names_file(path, fault_plan.name)) return false;
    fault_plan.fired = true;
    if (fault_plan.error != 0) errno = fault_plan.error;
    return true;
}

// An open that failed for want of memory is the run's memory failure, not a
// missing or unreadable file.
std::FILE* checked_open(std::FILE* stream) {
    if (!stream && errno == ENOMEM) throw std::bad_alloc();
    return stream;
}

std::FILE* open_stream(FileFault kind, const std::string& path, const std::string& name, const char* mode) {
    errno = 0;
    if (fault_fires(kind, name)) return checked_open(nullptr);
    return checked_open(std::fopen(path.c_str(), mode));
}

}  // namespace

void arm_file_fault(FileFault kind, const std::string& name, int error) {
    fault_plan = FaultPlan{kind, name, error, false};
}
void disarm_file_faults() { fault_plan = FaultPlan{}; }
bool file_fault_fired() { return fault_plan.fired; }

void remove_file(const std::string& path) { std::remove(path.c_str()); }

bool may_replace(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    if (status.type() == fs::file_type::not_found || status.type() == fs::file_type::symlink) return true;
    if (error || status.type() != fs::file_type::regular) return false;
    // Opened for update, which neither creates nor truncates it.
    std::FILE* existing = std::fopen(path.c_str(), "r+b");
    if (!existing) return false;
    std::fclose(existing);
    return true;
}

bool rename_file(const std::string& from, const std::string& to) {
    errno = 0;
    if (fault_fires(FileFault::rename, from) || fault_fires(FileFault::rename, to)) return false;
    return std::rename(from.c_str(), to.c_str()) == 0;
}

BinaryFile::~BinaryFile() {
    if (stream_) std::fclose(stream_);
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)), path_(std::move(other.path_)), failed_(other.failed_) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        if (stream_) std::fclose(stream_);
        stream_ = std::exchange(other.stream_, nullptr);
        path_ = std::move(other.path_);
        failed_ = other.failed_;
    }
    return *this;
}

BinaryFile BinaryFile::open_read(const std::string& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return BinaryFile();
    return BinaryFile(open_stream(FileFault::open, path, path, "rb"), path);
}

BinaryFile BinaryFile::create(const std::string& path) {
    return BinaryFile(open_stream(FileFault::create, path, path, "wb"), path);
}

BinaryFile BinaryFile::create_new(const std::string& path, const std::string& name) {
    return BinaryFile(open_stream(FileFault::create, path, name, "wbx"), name);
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

void BinaryFile::abandon() {
    if (stream_) std::fclose(stream_);
    stream_ = nullptr;
    failed_ = true;
}

bool BinaryFile::close() {
    if (!stream_) return false;
    bool ok = !failed_;
    if (std::fflush(stream_) != 0) ok = false;
    if (std::fclose(stream_) != 0) ok = false;
    stream_ = nullptr;
    if (fault_fires(FileFault::close, path_)) ok = false;
    failed_ = !ok;
    return ok;
}

}  // namespace tavelin
