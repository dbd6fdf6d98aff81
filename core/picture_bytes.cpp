#include "core/picture_bytes.h"

#include <algorithm>

namespace tavelin {

namespace {

// True when [offset, offset + size) lies inside the piece.
bool inside(std::uint64_t offset, std::size_t size, const PictureBytes::Piece& piece) {
    const std::size_t length = piece.size();
    return offset >= piece.at && offset - piece.at <= length && size <= length - (offset - piece.at);
}

}  // namespace

PictureBytes::Piece PictureBytes::Piece::to_fill(std::uint64_t at, std::size_t size) {
    Piece piece;
    piece.at = at;
    piece.read_ = std::make_unique_for_overwrite<std::uint8_t[]>(size);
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
