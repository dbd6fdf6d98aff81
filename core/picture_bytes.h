// The input picture as the bytes of its file, held in memory for the whole run:
// the driver reads the file once and every stage reads its headers, colour
// table and rows from here.
//
// A file is held in pieces: the headers, the colour table and the pixel rows,
// each where the header places it (neighbouring pieces held as one). Bytes
// that no stage reads are never held, so a file far larger than any picture
// taken costs no more than the picture.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace tavelin {

struct PictureBytes {
    // Bytes of the file from an offset on: a picture made in memory keeps its
    // vector, and one read from disk is read straight into memory that is
    // never cleared first (clearing a large picture costs as much as reading it).
    class Piece {
    public:
        Piece() = default;
        Piece(std::uint64_t at, std::vector<std::uint8_t> bytes) : at(at), made_(std::move(bytes)) {}
        // size bytes for the reader to fill, their values undefined until then.
        static Piece to_fill(std::uint64_t at, std::size_t size);
        // size bytes held by someone else for as long as the piece is read (a
        // picture handed to the library in pieces): read only, never copied.
        static Piece viewing(std::uint64_t at, const std::uint8_t* bytes, std::size_t size);

        [[nodiscard]] const std::uint8_t* data() const {
            return viewed_ ? viewed_ : read_ ? read_.get() : made_.data();
        }
        // The bytes to fill or change: never of a piece that views bytes.
        [[nodiscard]] std::uint8_t* data() { return read_ ? read_.get() : made_.data(); }
        [[nodiscard]] std::size_t size() const { return viewed_ || read_ ? read_size_ : made_.size(); }

        std::uint64_t at = 0;  // offset in the file

    private:
        struct AlignedDelete {
            void operator()(std::uint8_t* p) const noexcept;
        };
        std::vector<std::uint8_t> made_;
        std::unique_ptr<std::uint8_t[], AlignedDelete> read_;
        const std::uint8_t* viewed_ = nullptr;
        std::size_t read_size_ = 0;  // of the bytes read or viewed
    };

    bool present = false;         // false: there was no file to read
    std::uint64_t file_size = 0;  // size of the whole file
    std::vector<Piece> pieces;    // in file order, not overlapping

    // A picture made in memory: every byte held.
    [[nodiscard]] static PictureBytes from_bytes(std::vector<std::uint8_t> bytes);

    // Copies size bytes from offset into data; false when the file ends before
    // (the short read of a file on disk).
    [[nodiscard]] bool read_at(std::uint64_t offset, std::uint8_t* data, std::size_t size) const;

    // The size bytes from offset where they are held, or nullptr exactly when
    // read_at of them would fail. size must not be 0.
    [[nodiscard]] const std::uint8_t* view_at(std::uint64_t offset, std::size_t size) const;

    // Bytes held in memory, all pieces together.
    [[nodiscard]] std::size_t held_bytes() const;
};

}  // namespace tavelin
