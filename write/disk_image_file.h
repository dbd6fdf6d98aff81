// Disk image files holding a ProDOS volume (write/prodos_volume.h):
//
//   .po, .hdv   the volume's blocks, block 0 first, nothing else
//   .2mg        a 64-byte header, then the blocks (kept with whatever the
//               header says follows them: a comment, a creator's data)
//
// The .2mg header (all little-endian):
//   +0 "2IMG"  +4 creator (4 characters)  +8 header length (64)  +10 version (1)
//   +12 image format (1: ProDOS block order)  +16 flags (bit 31: locked)  +20 ProDOS blocks
//   +24 offset of the blocks  +28 their length  +32 comment offset, +36 length
//   +40 creator data offset, +44 length  +48 16 bytes reserved
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "write/prodos_volume.h"

namespace tavelin {

inline constexpr std::size_t two_img_header_bytes = 64;

struct DiskImage {
    std::vector<std::uint8_t> before;  // the .2mg header; empty for .po and .hdv
    std::vector<std::uint8_t> after;   // what a .2mg file holds after the blocks
    ProdosVolume volume;
    bool locked = false;  // a .2mg image whose header forbids writing it
};

// True when the name ends in .2mg (any case): a new image gets the header.
[[nodiscard]] bool is_two_img_name(const std::string& path);

// A new image for path: a volume of total_blocks named after the file.
[[nodiscard]] DiskImage new_disk_image(const std::string& path, std::size_t total_blocks, const ProdosTime& when);

// An image's bytes as read; why they are not a ProDOS image this program may
// change (see ProdosVolume::open) when volume is empty.
struct ReadImage {
    std::optional<DiskImage> image;
    std::string problem;
};
[[nodiscard]] ReadImage disk_image_of(std::vector<std::uint8_t> bytes);

// The file's bytes.
[[nodiscard]] std::vector<std::uint8_t> disk_image_bytes(const DiskImage& image);

// True when the file's bytes look like a disk image (the viewer's question):
// a .2mg header, or a ProDOS volume directory in block 2.
[[nodiscard]] bool looks_like_disk_image(const std::vector<std::uint8_t>& bytes);

// Holds the right to change the disk image at path, against other runs of the
// program, from its reading to its replacement: waits while another run holds
// it. (The lock is on the image's folder, so an image not made yet is covered.)
class DiskImageLock {
public:
    explicit DiskImageLock(const std::string& image_path);
    ~DiskImageLock();
    DiskImageLock(const DiskImageLock&) = delete;
    DiskImageLock& operator=(const DiskImageLock&) = delete;
    [[nodiscard]] bool held() const { return held_; }

private:
    bool held_ = false;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
#endif
};

}  // namespace tavelin
