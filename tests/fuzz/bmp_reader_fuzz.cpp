// Fuzz target: the BMP reader alone on any bytes, the way the stages use it:
// the headers, the extent of the parts a stage may read, the colour table and,
// for a picture of a screen size, every pixel row. Built with -fsanitize=fuzzer
// it is a libFuzzer target; built plainly it replays the files or folders named.
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "read/bmp_reader.h"

namespace {

namespace fs = std::filesystem;

void read_once(const std::uint8_t* data, std::size_t size) {
    const tavelin::PictureBytes picture =
        tavelin::PictureBytes::from_bytes(std::vector<std::uint8_t>(data, data + size));
    tavelin::BmpReader reader;
    tavelin::BmpHeader h;
    if (!reader.open(picture) || !reader.read_header(h)) return;
    (void)tavelin::bmp_extent(h, picture.file_size);
    std::array<std::uint8_t, 256 * 4> table{};
    const int entries = h.bit_count >= 1 && h.bit_count <= 8 ? 1 << h.bit_count : 0;
    if (!reader.read_color_table(h, table.data(), entries)) return;
    if (!h.has_screen_size()) return;
    std::array<std::uint8_t, 4 * 640> row{};  // the widest row of a screen-size picture, 32 bits a pixel
    const std::size_t length = h.row_bytes();
    if (length > row.size()) return;
    for (int y = 0; y < h.height; ++y)
        if (!reader.read_row(row.data(), length)) return;
    if (!reader.reread(h, table.data(), entries)) __builtin_trap();  // what was read once reads again
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    read_once(data, size);
    return 0;
}
