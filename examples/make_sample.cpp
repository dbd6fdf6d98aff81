// Writes the bundled sample picture: a 320 x 200 two-colour BMP of concentric
// rings, drawn here so the project ships no picture from elsewhere.
#include <cstdio>
#include <string>
#include <vector>

#include "image/binary_file.h"

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "sample.bmp";
    constexpr int width = 320, height = 200, row_bytes = width / 8;
    constexpr int table_bytes = 8, offset = 14 + 40 + table_bytes;
    std::vector<std::uint8_t> file(offset + row_bytes * height, 0);
    file[0] = 'B';
    file[1] = 'M';
    tavelin::put_le32(&file[2], static_cast<std::uint32_t>(file.size()));
    tavelin::put_le32(&file[10], offset);
    tavelin::put_le32(&file[14], 40);
    tavelin::put_le32(&file[18], width);
    tavelin::put_le32(&file[22], height);
    tavelin::put_le16(&file[26], 1);
    tavelin::put_le16(&file[28], 1);
    file[58] = file[59] = file[60] = 0xFF;  // colour 1: white
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int dx = x - width / 2, dy = (y - height / 2) * 2;
            if ((dx * dx + dy * dy) / 400 % 2 == 0) {
                const int row = height - 1 - y;  // bottom row first
                file[static_cast<std::size_t>(offset + row * row_bytes + x / 8)] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
            }
        }
    }
    tavelin::BinaryFile out = tavelin::BinaryFile::create(path);
    if (!out.is_open() || !out.write_all(file.data(), file.size()) || !out.close()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s written\n", path.c_str());
    return 0;
}
