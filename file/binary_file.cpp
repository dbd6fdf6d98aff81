#include "file/binary_file.h"

#include <cerrno>
#include <filesystem>
#include <limits>
#include <new>
#include <system_error>
#include <utility>

#include "core/file_path.h"
#include "file/platform_file_calls.h"

namespace tavelin {

namespace {

// An open that failed for want of memory is the run's memory failure, not a
// missing or unreadable file.
std::FILE* checked_open(std::FILE* stream) {
    if (!stream && errno == ENOMEM) throw std::bad_alloc();
    return stream;
}

std::FILE* open_stream(FileFault kind, const std::string& path, const std::string& name, const char* mode) {
    errno = 0;
    if (file_fault_fires(kind, name)) return checked_open(nullptr);
    return checked_open(std::fopen(path.c_str(), mode));
}

}  // namespace

bool remove_file(const std::string& path) {
    errno = 0;
    if (file_fault_fires(FileFault::remove, path)) return false;
    return remove_name(path);
}

bool read_whole_file(const std::string& path, std::int64_t largest, std::vector<std::uint8_t>& bytes) {
    BinaryFile file = BinaryFile::open_read(path);
    if (!file.is_open()) return false;
    const std::int64_t size = file.size();
    if (size < 0 || size > largest) return false;
    bytes.resize(static_cast<std::size_t>(size));
    return file.read_exact(bytes.data(), bytes.size());
}

NameTaken name_taken(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(file_path(path), error);
    if (status.type() == fs::file_type::not_found) return NameTaken::free;
    if (status.type() == fs::file_type::symlink) return NameTaken::replaced;
    if (error || status.type() != fs::file_type::regular) return NameTaken::refused;
    // Opened for update, which neither creates nor truncates it.
    std::FILE* existing = std::fopen(path.c_str(), "r+b");
    if (!existing) return NameTaken::refused;
    std::fclose(existing);
    return NameTaken::replaced;
}

bool rename_file(const std::string& from, const std::string& to) {
    errno = 0;
    if (file_fault_fires(FileFault::rename, from, to)) return false;
    return rename_replacing(from, to);
}

bool link_file(const std::string& from, const std::string& to) {
    errno = 0;
    if (file_fault_fires(FileFault::link, from, to)) return false;
    return hard_link(from, to);
}

BinaryFile::~BinaryFile() {
    if (stream_) std::fclose(stream_);
}

// The stream's default buffer (one disk block) makes a system call of every
// 4 KiB moved, which on a large picture costs as much as converting it; a
// buffer of stream_buffer_bytes cuts those calls eightfold. It is given just
// before the stream's first use, so that files made ahead of their writing
// hold no buffer while they wait.
BinaryFile::BinaryFile(std::FILE* stream, std::string path) : stream_(stream), path_(std::move(path)) {}

void BinaryFile::give_buffer() {
    if (buffer_given_ || !stream_) return;
    buffer_given_ = true;
    // Nothing may throw once the file is open: without the memory for a buffer
    // the stream keeps its own. The stream fills the buffer before it reads any
    // of it, so it is not cleared.
    buffer_.reset(new (std::nothrow) char[stream_buffer_bytes]);
    if (buffer_ && std::setvbuf(stream_, buffer_.get(), _IOFBF, stream_buffer_bytes) != 0) buffer_.reset();
}

BinaryFile::BinaryFile(BinaryFile&& other) noexcept
    : stream_(std::exchange(other.stream_, nullptr)),
      buffer_(std::move(other.buffer_)),
      buffer_given_(other.buffer_given_),
      path_(std::move(other.path_)),
      size_when_opened_(other.size_when_opened_),
      failed_(other.failed_),
      error_(other.error_) {}

BinaryFile& BinaryFile::operator=(BinaryFile&& other) noexcept {
    if (this != &other) {
        if (stream_) std::fclose(stream_);
        stream_ = std::exchange(other.stream_, nullptr);
        buffer_ = std::move(other.buffer_);
        buffer_given_ = other.buffer_given_;
        path_ = std::move(other.path_);
        size_when_opened_ = other.size_when_opened_;
        failed_ = other.failed_;
        error_ = other.error_;
    }
    return *this;
}

// Each names its file before opening it, so that nothing allocates between
// the open and the BinaryFile that owns the stream.
BinaryFile BinaryFile::open_read(const std::string& path) {
    // The size of anything but a regular file (or a link to one) is an error.
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(file_path(path), error);
    if (error || size > static_cast<std::uintmax_t>(std::numeric_limits<std::int64_t>::max())) return BinaryFile();
    std::string name = path;
    std::FILE* stream = open_stream(FileFault::open, path, path, "rb");
    BinaryFile file(stream, std::move(name));
    if (file.is_open()) file.size_when_opened_ = static_cast<std::int64_t>(size);
    return file;
}

BinaryFile BinaryFile::create(const std::string& path) {
    std::string name = path;
    std::FILE* stream = open_stream(FileFault::create, path, path, "wb");
    return BinaryFile(stream, std::move(name));
}

// The exclusive mode of the C library ("x"), where the library has it; the
// Windows one has not, and there a name already taken is refused beforehand.
#ifdef _WIN32
constexpr const char* create_new_mode = "wb";
#else
constexpr const char* create_new_mode = "wbx";
#endif

BinaryFile BinaryFile::create_new(const std::string& path, const std::string& name) {
    std::string kept = name;
#ifdef _WIN32
    std::error_code error;
    if (std::filesystem::symlink_status(file_path(path), error).type() != std::filesystem::file_type::not_found) {
        errno = EEXIST;
        return BinaryFile();
    }
#endif
    std::FILE* stream = open_stream(FileFault::create, path, name, create_new_mode);
    return BinaryFile(stream, std::move(kept));
}

bool BinaryFile::read_exact(void* data, std::size_t size) {
    if (!stream_) return false;
    if (size == 0) return true;
    give_buffer();
    return std::fread(data, 1, size, stream_) == size;
}

bool BinaryFile::write_all(const void* data, std::size_t size) {
    if (!stream_ || failed_) return failed_ = true, false;
    if (size == 0) return true;
    give_buffer();
    errno = 0;
    if (file_fault_fires(FileFault::write, path_) || std::fwrite(data, 1, size, stream_) != size) {
        failed_ = true;
        error_ = errno != 0 ? errno : EIO;
        return false;
    }
    return true;
}

bool BinaryFile::seek(std::int64_t offset) {
    if (!stream_ || offset < 0 || offset > std::numeric_limits<long>::max()) return false;
    give_buffer();
    std::clearerr(stream_);
    return std::fseek(stream_, static_cast<long>(offset), SEEK_SET) == 0;
}

std::int64_t BinaryFile::size() {
    if (!stream_) return -1;
    give_buffer();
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
    errno = 0;
    if (std::fflush(stream_) != 0) ok = false;
    if (std::fclose(stream_) != 0) ok = false;
    stream_ = nullptr;
    buffer_.reset();
    if (file_fault_fires(FileFault::close, path_)) ok = false;
    if (!ok && error_ == 0) error_ = errno != 0 ? errno : EIO;
    failed_ = !ok;
    return ok;
}

}  // namespace tavelin
