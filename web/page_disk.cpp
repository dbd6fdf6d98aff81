// The page's disk image: the machine's files of a batch on a new ProDOS disk
// image, named and laid out as the program's --disk puts them there, on the
// smallest of the program's disk sizes (140K, 800K, 32M) that holds them.
// Exported to JavaScript with C linkage.
#include <cstddef>
#include <cstdint>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>

#include "write/volume_files.h"

namespace {

using namespace tavelin;

constexpr std::size_t disk_sizes[] = {280, 1600, 65535};  // blocks of --disk-size=140K, 800K, 32M

}  // namespace

struct PageDisk {
    std::vector<VolumeFile> files;
    std::vector<std::uint8_t> bytes;
    std::string message;
};

extern "C" {

EMSCRIPTEN_KEEPALIVE PageDisk* page_disk_create() { return new (std::nothrow) PageDisk; }
EMSCRIPTEN_KEEPALIVE void page_disk_destroy(PageDisk* disk) { delete disk; }

// A file of a picture whose files are named after base: kind is its letters
// (SHR, SH3...), type and aux its ProDOS type. False when memory runs out.
EMSCRIPTEN_KEEPALIVE int page_disk_add(PageDisk* disk, const char* base, const char* kind, int type, int aux,
                                       const std::uint8_t* bytes, std::size_t size) {
    try {
        disk->files.push_back({base, kind, static_cast<std::uint8_t>(type), static_cast<std::uint16_t>(aux),
                               std::vector<std::uint8_t>(bytes, bytes + size)});
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// Makes the image named name (.po, .hdv or .2mg) dated when; false, with
// page_disk_message saying why, when the files fit on no disk.
EMSCRIPTEN_KEEPALIVE int page_disk_make(PageDisk* disk, const char* name, int year, int month, int day, int hour,
                                        int minute) {
    try {
        for (const std::size_t blocks : disk_sizes) {
            std::ostringstream why;
            auto image = disk_image_holding(disk->files, name, blocks, {year, month, day, hour, minute}, why);
            disk->message = why.str();
            if (image) {
                disk->bytes = std::move(*image);
                return 1;
            }
        }
    } catch (const std::bad_alloc&) {
        disk->message = "There is not enough memory for the disk image.\n";
    }
    return 0;
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* page_disk_bytes(const PageDisk* disk) { return disk->bytes.data(); }
EMSCRIPTEN_KEEPALIVE std::size_t page_disk_size(const PageDisk* disk) { return disk->bytes.size(); }
EMSCRIPTEN_KEEPALIVE const char* page_disk_message(const PageDisk* disk) { return disk->message.c_str(); }

}  // extern "C"
