/*
 * Gathers the pictures of a disk image into memory. disk_pictures reads the whole file,
 * disk_image_of opens its volume, and collect walks the folders from the volume directory down. A
 * failure on the way, or an image without pictures, gives a message and no files.
 */
#include "write/disk_pictures.h"

#include <algorithm>
#include <cstdio>

#include "core/messages.h"
#include "file/binary_file.h"
#include "write/disk_image_file.h"

namespace tavelin {

namespace {

// A disk image is at most 32 MiB and its header.
constexpr std::int64_t largest_image = 65536LL * 512 + 4096;

void collect(const ProdosVolume& volume, std::uint16_t directory, const std::string& prefix, int depth,
             std::vector<DiskFile>& files) {
    // Ends the walk even where damaged folders lead back to themselves.
    if (depth > 16) return;
    for (const ProdosEntry& e : volume.entries(directory)) {
        if (e.is_folder()) {
            collect(volume, e.key_block, prefix + e.name + "-", depth + 1, files);
        } else if (e.file_type == 0xC0 || e.file_type == 0xC1) {
            // Room for "#", two and four hex digits and the closing zero: type $C1 with aux type 0
            // gives "#C10000".
            char suffix[8];
            std::snprintf(suffix, sizeof suffix, "#%02X%04X", e.file_type, e.aux_type);
            files.push_back({prefix + e.name + suffix, volume.read_file(e)});
        }
    }
}

}  // namespace

bool is_disk_image_name(const std::string& path) {
    std::string lower;
    for (const char c : path) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return lower.ends_with(".po") || lower.ends_with(".2mg") || lower.ends_with(".hdv");
}

DiskPictures disk_pictures(const std::string& image_path) {
    BinaryFile file = BinaryFile::open_read(image_path);
    const std::int64_t size = file.is_open() ? file.size() : -1;
    // A file that did not open (-1), is empty or is too large leaves bytes empty, so the test
    // below turns it away before reading.
    std::vector<std::uint8_t> bytes(size > 0 && size <= largest_image ? static_cast<std::size_t>(size) : 0);
    if (bytes.empty() || !file.read_exact(bytes.data(), bytes.size()))
        return {{}, format_message(msg::picture_unreadable, image_path)};
    ReadImage read = disk_image_of(std::move(bytes));
    if (!read.image) return {{}, format_message(msg::view_disk_unusable, image_path, read.problem)};
    DiskPictures pictures;
    std::string stem = image_path;
    // The folder stays in the name: from "art/disk.po", CAT in folder PETS becomes
    // "art/disk-PETS-CAT" and its suffix.
    stem.resize(stem.rfind('.'));
    collect(read.image->volume, ProdosVolume::volume_key_block, stem + "-", 0, pictures.files);
    if (pictures.files.empty()) return {{}, format_message(msg::view_disk_no_pictures, image_path)};
    return pictures;
}

}  // namespace tavelin
