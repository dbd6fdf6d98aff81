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
#include <vector>

#include "core/byte_order.h"
#include "file/file_faults.h"

namespace tavelin {

class BinaryFile {
public:
    BinaryFile() = default;
    ~BinaryFile();
    BinaryFile(const BinaryFile&) = delete;
    BinaryFile& operator=(const BinaryFile&) = delete;
    BinaryFile(BinaryFile&& other) noexcept;
    BinaryFile& operator=(BinaryFile&& other) noexcept;

    // Opens a regular file for reading: anything else (a folder, a pipe, a
    // device) is refused at once, so that a pipe nobody writes to cannot hold
    // the run. Throws std::bad_alloc when the system has no memory to open it.
    // The one look at the file that tells it is regular also tells its size
    // (size_when_opened).
    [[nodiscard]] static BinaryFile open_read(const std::string& path);
    // Creates or truncates the file for writing.
    [[nodiscard]] static BinaryFile create(const std::string& path);
    // Creates a file that must not exist yet (not open when it does), so that
    // no two runs ever write or read one file; faults take it for the file
    // `name` (the output it will become). Throws std::bad_alloc as open_read.
    [[nodiscard]] static BinaryFile create_new(const std::string& path, const std::string& name);

    [[nodiscard]] bool is_open() const { return stream_ != nullptr; }
    [[nodiscard]] bool failed() const { return failed_; }
    // The system's error number of the write or close that failed; 0 when none did.
    [[nodiscard]] int error() const { return error_; }

    [[nodiscard]] bool read_exact(void* data, std::size_t size);
    bool write_all(const void* data, std::size_t size);
    // Offsets are 64-bit so that sums of header fields never wrap; one the C
    // library cannot reach on this platform is a failed seek.
    [[nodiscard]] bool seek(std::int64_t offset);
    [[nodiscard]] bool rewind() { return seek(0); }
    // Size of the file on disk, or -1 when it cannot be told.
    [[nodiscard]] std::int64_t size();
    // Size of a file opened by open_read as it was when opened, without
    // asking the system again; -1 for a file opened otherwise.
    [[nodiscard]] std::int64_t size_when_opened() const { return size_when_opened_; }
    // Closes the file; false when the close or any earlier write failed.
    bool close();
    // Closes a file whose contents no longer matter (it is about to be removed).
    void abandon();

private:
    static constexpr std::size_t stream_buffer_bytes = 32 * 1024;

    BinaryFile(std::FILE* stream, std::string path);
    // Gives the stream its larger buffer, before the stream's first use.
    void give_buffer();

    std::FILE* stream_ = nullptr;
    std::unique_ptr<char[]> buffer_;  // the stream's buffer, freed after the stream is closed
    bool buffer_given_ = false;
    std::string path_;  // the name faults know it by
    std::int64_t size_when_opened_ = -1;
    bool failed_ = false;
    int error_ = 0;
};

// Every open, create, write, close, link, rename and remove below first asks
// the test seam of file/file_faults.h whether it is to fail.

// Removes a file by name; true when it is gone (a missing file counts), false
// with errno telling why it is not.
bool remove_file(const std::string& path);

// What has the name a new file is to take.
enum class NameTaken {
    free,      // nothing is there
    replaced,  // a symbolic link (which a rename replaces) or a regular file the run could write
    refused,   // a folder, a pipe, a device or a file the run may not write: not replaced
};
[[nodiscard]] NameTaken name_taken(const std::string& path);

// Moves a file (or a symbolic link itself) to the name `to`, replacing in one
// step whatever had that name; false when it cannot, with errno telling why.
// Allocates nothing on POSIX systems.
[[nodiscard]] bool rename_file(const std::string& from, const std::string& to);

// Gives the file (or symbolic link) `from` a second name `to`, which must be
// free, so that it survives a rename over `from`; false with errno telling why
// (a file system without such links among the reasons).
[[nodiscard]] bool link_file(const std::string& from, const std::string& to);

// The whole of the file at path into bytes; false when it cannot be read or
// holds more than `largest` bytes.
[[nodiscard]] bool read_whole_file(const std::string& path, std::int64_t largest, std::vector<std::uint8_t>& bytes);

}  // namespace tavelin
