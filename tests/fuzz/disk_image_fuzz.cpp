// Fuzz target: the disk image reader on any bytes, as a user's image comes.
// An image it takes must list and read every file without reading outside
// the volume, and take files after. Built with -fsanitize=fuzzer it is a
// libFuzzer target; built plainly it replays its saved inputs.
#include <cstdint>
#include <vector>

#include "write/disk_image_file.h"

namespace {

void walk(const tavelin::ProdosVolume& volume, std::uint16_t directory, int depth) {
    if (depth > 70) __builtin_trap();  // the reader refuses deeper folders
    for (const tavelin::ProdosEntry& e : volume.entries(directory)) {
        if (e.is_folder()) walk(volume, e.key_block, depth + 1);
        else if (volume.read_file(e).size() != e.eof) __builtin_trap();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tavelin::ReadImage read = tavelin::disk_image_of(std::vector<std::uint8_t>(data, data + size));
    if (!read.image) return 0;
    tavelin::ProdosVolume& volume = read.image->volume;
    walk(volume, tavelin::ProdosVolume::volume_key_block, 0);
    const tavelin::ProdosTime when{2027, 1, 1, 0, 0};
    (void)volume.add_file(tavelin::ProdosVolume::volume_key_block, "FUZZ", 6, 0, std::vector<std::uint8_t>(600, 1),
                          when);
    if (auto folder = volume.folder("PICS", when))
        (void)volume.add_file(*folder, "FUZZ", 6, 0, std::vector<std::uint8_t>(10, 1), when);
    return 0;
}
