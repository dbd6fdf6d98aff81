#include "core/picture_bytes.h"

#include <algorithm>
#include <new>

namespace tavelin {

namespace {

// True when [offset, offset + size) lies inside the piece.
bool inside(std::uint64_t offset, std::size_t size, const PictureBytes::Piece& piece) {
    const std::size_t length = piece.size();
    return offset >= piece.at && offset - piece.at <= length && size <= length - (offset - piece.at);
}

}  // namespace

// Where a piece read from disk starts: on a cache line. Reading a file into
// memory goes several times slower when the memory sits a few bytes past the
// file's own place in a page (the system's copy then stalls on its stores),
// and a large block fresh from the allocator starts 16 bytes into a page,
// just past where a file starts.
constexpr std::align_val_t read_alignment{64};

void PictureBytes::Piece::AlignedDelete::operator()(std::uint8_t* p) const noexcept {
    ::operator delete[](p, read_alignment);
}

PictureBytes::Piece PictureBytes::Piece::to_fill(std::uint64_t at, std::size_t size) {
    Piece piece;
    piece.at = at;
    piece.read_.reset(static_cast<std::uint8_t*>(::operator new[](size, read_alignment)));
    piece.read_size_ = size;
    return piece;
}

PictureBytes::Piece PictureBytes::Piece::viewing(std::uint64_t at, const std::uint8_t* bytes, std::size_t size) {
    Piece piece;
    piece.at = at;
    piece.viewed_ = bytes;
    piece.read_size_ = size;
    return piece;
}

PictureBytes PictureBytes::from_bytes(std::vector<std::uint8_t> bytes) {
    PictureBytes p;
    p.present = true;
    p.file_size = bytes.size();
    p.pieces.push_back(Piece{0, std::move(bytes)});
    return p;
}

bool PictureBytes::read_at(std::uint64_t offset, std::uint8_t* data, std::size_t size) const {
    if (size == 0) return present && offset <= file_size;
    const std::uint8_t* held = view_at(offset, size);
    if (held == nullptr) return false;
    std::copy_n(held, size, data);
    return true;
}

const std::uint8_t* PictureBytes::view_at(std::uint64_t offset, std::size_t size) const {
    if (!present || offset > file_size || size > file_size - offset) return nullptr;
    for (const Piece& piece : pieces)
        if (inside(offset, size, piece)) return piece.data() + (offset - piece.at);
    return nullptr;  // never asked for by a stage: the loader holds every range they read
}

std::size_t PictureBytes::held_bytes() const {
    std::size_t total = 0;
    for (const Piece& piece : pieces) total += piece.size();
    return total;
}

}  // namespace tavelin
