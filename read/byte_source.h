// The bytes of a picture file, read where a reader asks for them: from memory,
// or from the file itself a piece at a time, so that no reader needs the whole
// file in memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "file/binary_file.h"

namespace tavelin {

class ByteSource {
public:
    virtual ~ByteSource() = default;
    [[nodiscard]] virtual std::uint64_t size() const = 0;
    // Copies up to n bytes from offset to out and returns how many it copied:
    // fewer than n only past the end, or when the file cannot be read.
    virtual std::size_t read_at(std::uint64_t offset, void* out, std::size_t n) = 0;
};

class BytesInMemory final : public ByteSource {
public:
    BytesInMemory(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    [[nodiscard]] std::uint64_t size() const override { return size_; }
    std::size_t read_at(std::uint64_t offset, void* out, std::size_t n) override;

private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// A regular file read through its stream's buffer; reads in order need no seek.
class BytesOfFile final : public ByteSource {
public:
    // Not open (is_open() false) when the file cannot be opened or its size told.
    explicit BytesOfFile(const std::string& path);
    [[nodiscard]] bool is_open() const { return file_.is_open() && size_ >= 0; }
    [[nodiscard]] std::uint64_t size() const override { return size_ < 0 ? 0 : static_cast<std::uint64_t>(size_); }
    std::size_t read_at(std::uint64_t offset, void* out, std::size_t n) override;

private:
    BinaryFile file_;
    std::int64_t size_ = -1;
    std::uint64_t position_ = 0;
};

// Reading a source in order from its start, as the libraries' callbacks do.
struct ByteCursor {
    ByteSource& source;
    std::uint64_t at = 0;

    [[nodiscard]] std::uint64_t left() const { return at < source.size() ? source.size() - at : 0; }
    // Copies up to n bytes to out and moves on; returns how many it copied.
    std::size_t take(void* out, std::size_t n) {
        const std::size_t got = source.read_at(at, out, n);
        at += got;
        return got;
    }
};

}  // namespace tavelin
