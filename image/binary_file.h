// A checked binary file over the C stream library.
//
// Every read and write reports whether it moved all its bytes; a failed write
// also leaves the file marked as failed, so that close() can tell the caller the
// file on disk is not what was meant to be written.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "core/byte_order.h"

namespace tavelin {

class BinaryFile {
public:
    BinaryFile() = default;
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;

    [[nodiscard]] static BinaryFile open_read(const std::string& path);
    // Creates or truncates the file for writing.
    [[nodiscard]] static BinaryFile create(const std::string& path);

    [[nodiscard]] bool is_open() const { return stream_ != nullptr; }
    [[nodiscard]] bool failed() const { return failed_; }

    [[nodiscard]] bool read_exact(void* data, std::size_t size);
    bool write_all(const void* data, std::size_t size);
    // Offsets are 64-bit so that sums of header fields never wrap; one the C
    // library cannot reach on this platform is a failed seek.
    [[nodiscard]] bool seek(std::int64_t offset);
    [[nodiscard]] bool rewind() { return seek(0); }
    // Size of the file on disk, or -1 when it cannot be told.
    [[nodiscard]] std::int64_t size();
    // Closes the file; false when the close or any earlier write failed.
    bool close();

private:
    static constexpr std::size_t stream_buffer_bytes = 32 * 1024;

    BinaryFile(std::FILE* stream, std::string path);
    std::FILE* stream_ = nullptr;
    std::unique_ptr<char[]> buffer_;  // the stream's buffer, freed after the stream is closed
    std::string path_;
    bool failed_ = false;
};

// Test seam: makes every create, write or close (as armed) of the file named
// `name` fail, until disarmed. The name is the file's whole path or its last
// part ("pic.SHR#C10000"), so a test names the file and not how many calls
// come before the one that fails.
enum class FileFault { create, write, close };
void arm_file_fault(FileFault kind, const std::string& name);
void disarm_file_faults();

// Removes a file by name; a missing file is not an error.
void remove_file(const std::string& path);

}  // namespace tavelin
