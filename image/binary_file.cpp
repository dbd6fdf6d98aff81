#include "image/binary_file.h"

#include <limits>
#include <utility>

namespace tavelin {

namespace {

struct FaultPlan {
    FileFault kind = FileFault::create;
    int remaining = 0;  // 0: nothing armed
};
FaultPlan fault_plan;

bool fault_fires(FileFault kind) {
    if (fault_plan.remaining == 0 || fault_plan.kind != kind) return false;
    return --fault_plan.remaining == 0;
}

}  // namespace

void arm_file_fault(FileFault kind, int nth) { fault_plan = FaultPlan{kind, nth > 0 ? nth : 0}; }
void disarm_file_faults() { fault_plan = FaultPlan{}; }

void remove_file(const std::string& path) { std::remove(path.c_str()); }

BinaryFile::~BinaryFile() {
    if (stream_) std::fclose(stream_);
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)), failed_(other.failed_) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        if (stream_) std::fclose(stream_);
        stream_ = std::exchange(other.stream_, nullptr);
        failed_ = other.failed_;
    }
    return *this;
}

BinaryFile BinaryFile::open_read(const std::string& path) {
    return BinaryFile(std::fopen(path.c_str(), "rb"));
}

BinaryFile BinaryFile::create(const std::string& path) {
    if (fault_fires(FileFault::create)) return BinaryFile();
    return BinaryFile(std::fopen(path.c_str(), "wb"));
}

bool BinaryFile::read_exact(void* data, std::size_t size) {
    if (!stream_) return false;
    if (size == 0) return true;
    return std::fread(data, 1, size, stream_) == size;
}

bool BinaryFile::write_all(const void* data, std::size_t size) {
    if (!stream_ || failed_) return failed_ = true, false;
    if (size == 0) return true;
    if (fault_fires(FileFault::write) || std::fwrite(data, 1, size, stream_) != size) {
        failed_ = true;
        return false;
    }
    return true;
}

bool BinaryFile::seek(std::int64_t offset) {
    if (!stream_ || offset < 0 || offset > std::numeric_limits<long>::max()) return false;
    std::clearerr(stream_);
    return std::fseek(stream_, static_cast<long>(offset), SEEK_SET) == 0;
}

std::int64_t BinaryFile::size() {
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
    if (fault_fires(FileFault::close)) ok = false;
    failed_ = !ok;
    return ok;
}

}  // namespace tavelin
