/*
 * Turns the bytes of a disk image file into a DiskImage and back. Reading splits a .2mg file into
 * the bytes before the blocks, the blocks and the bytes after them, and hands the blocks alone to
 * ProdosVolume. Writing joins the three in the same order, so what surrounds the blocks survives a
 * change to the volume. DiskImageLock stands apart: its constructor takes the lock and its
 * destructor gives it up.
 */
#include "write/disk_image_file.h"

#include <algorithm>
#include <cstring>

#include "core/byte_order.h"
#include "core/file_path.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

namespace tavelin {

namespace {

constexpr std::uint32_t prodos_order = 1;
constexpr std::uint32_t two_img_locked = 0x80000000;  // flags: the image is not to be written

// The image's file name without its folder and extension.
std::string stem(const std::string& path) {
    const auto slash = path.find_last_of("/\\");
    std::string leaf = slash == std::string::npos ? path : path.substr(slash + 1);
    // A leading dot does not start an extension: "a/Pics.v2.po" gives "Pics.v2", but ".po" stays
    // ".po".
    if (const auto dot = leaf.rfind('.'); dot != std::string::npos && dot > 0) leaf.resize(dot);
    return leaf;
}

std::vector<std::uint8_t> two_img_header(std::size_t blocks) {
    std::vector<std::uint8_t> h(two_img_header_bytes, 0);
    std::memcpy(h.data(), "2IMG", 4);
    std::memcpy(h.data() + 4, "TAVL", 4);
    put_le16(h.data() + 8, static_cast<std::uint16_t>(two_img_header_bytes));
    put_le16(h.data() + 10, 1);
    put_le32(h.data() + 12, prodos_order);
    // Count and length must agree: 1600 blocks give a length of 819200. The fields not set here,
    // the flags among them, stay 0, so a new image is not locked.
    put_le32(h.data() + 20, static_cast<std::uint32_t>(blocks));
    put_le32(h.data() + 24, static_cast<std::uint32_t>(two_img_header_bytes));
    put_le32(h.data() + 28, static_cast<std::uint32_t>(blocks * prodos_block_bytes));
    return h;
}

// The size test guards the compare, and also covers the header fields that disk_image_of reads,
// the last of which ends at byte 32.
bool has_two_img_magic(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= two_img_header_bytes && std::memcmp(bytes.data(), "2IMG", 4) == 0;
}

}  // namespace

bool is_two_img_name(const std::string& path) {
    if (path.size() < 4) return false;
    std::string ext = path.substr(path.size() - 4);
    // std::tolower is undefined for a negative char, hence the unsigned parameter.
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return ext == ".2mg";
}

DiskImage new_disk_image(const std::string& path, std::size_t total_blocks, const ProdosTime& when) {
    DiskImage image{{}, {}, ProdosVolume::create(total_blocks, prodos_name_of(stem(path), 15, "PICTURES"), when), false};
    // The header takes its block count from the finished volume, not from the argument, so the
    // volume has to exist first.
    if (is_two_img_name(path)) image.before = two_img_header(image.volume.total_blocks());
    return image;
}

ReadImage disk_image_of(std::vector<std::uint8_t> bytes) {
    std::vector<std::uint8_t> before, after;
    bool locked = false;
    if (has_two_img_magic(bytes)) {
        const std::size_t offset = get_le32(bytes.data() + 24);
        // Some images leave the length of the blocks 0 and give their count alone.
        std::size_t length = get_le32(bytes.data() + 28);
        // A count of 280 gives 143360 bytes.
        if (length == 0) length = std::size_t{get_le32(bytes.data() + 20)} * prodos_block_bytes;
        if (get_le32(bytes.data() + 12) != prodos_order)
            return {std::nullopt, "a .2mg image not in ProDOS block order"};
        locked = (get_le32(bytes.data() + 16) & two_img_locked) != 0;
        // The offset is checked before it is subtracted, as the unsigned difference could
        // otherwise wrap. In a file of 1000 bytes with offset 64, a length up to 936 passes.
        if (offset < two_img_header_bytes || offset > bytes.size() || length > bytes.size() - offset)
            return {std::nullopt, "damaged: its .2mg header does not fit the file"};
        // Both ends are copied out before bytes is cut down to the blocks.
        before.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(offset));
        after.assign(bytes.begin() + static_cast<std::ptrdiff_t>(offset + length), bytes.end());
        bytes = std::vector<std::uint8_t>(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                                          bytes.begin() + static_cast<std::ptrdiff_t>(offset + length));
    }
    // Without a .2mg header the whole file goes in as blocks, and before and after stay empty.
    ProdosVolume::Opened opened = ProdosVolume::open(std::move(bytes));
    if (!opened.volume) return {std::nullopt, opened.problem};
    return {DiskImage{std::move(before), std::move(after), std::move(*opened.volume), locked}, {}};
}

// The locked member is not consulted; its bit is still in the header kept in before.
std::vector<std::uint8_t> disk_image_bytes(const DiskImage& image) {
    std::vector<std::uint8_t> bytes = image.before;
    const auto& blocks = image.volume.blocks();
    bytes.insert(bytes.end(), blocks.begin(), blocks.end());
    bytes.insert(bytes.end(), image.after.begin(), image.after.end());
    return bytes;
}

bool looks_like_disk_image(const std::vector<std::uint8_t>& bytes) {
    if (has_two_img_magic(bytes)) return true;
    // Block 2 starts at byte 1024 with four bytes of block links, so the volume header is at 1028:
    // storage type $F in the high half of its first byte, later the entry length $27 and 13
    // entries a block.
    constexpr std::size_t header = 2 * prodos_block_bytes + 4;
    return bytes.size() % prodos_block_bytes == 0 && bytes.size() > header + 0x24 && bytes[header] >> 4 == 0xF &&
           bytes[header + 0x1F] == 0x27 && bytes[header + 0x20] == 0x0D;
}

#ifdef _WIN32

// Windows: a lock file beside the image, opened for this process alone and
// removed when closed.
DiskImageLock::DiskImageLock(const std::string& image_path) {
    const std::wstring name = file_path(image_path + ".lock").wstring();
    // Share mode 0 makes the open fail while another handle exists. 6000 tries 50 ms apart wait
    // about five minutes, after which held() is false.
    for (int tries = 0; tries < 6000 && !held_; ++tries) {
        HANDLE h = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
        if (h != INVALID_HANDLE_VALUE) {
            handle_ = h;
            held_ = true;
        } else {
            Sleep(50);
        }
    }
}

DiskImageLock::~DiskImageLock() {
    if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
}

#else

// "disks/a.po" locks "disks", "/a.po" locks "/" and "a.po" locks ".", so images in one folder
// share a lock. flock blocks until it is free.
DiskImageLock::DiskImageLock(const std::string& image_path) {
    const auto slash = image_path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : image_path.substr(0, slash);
    fd_ = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC);
    held_ = fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0;
}

DiskImageLock::~DiskImageLock() {
    // Closing the descriptor also releases the flock lock.
    if (fd_ >= 0) ::close(fd_);
}

#endif

}  // namespace tavelin
