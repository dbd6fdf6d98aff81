// Writes the bundled sample picture examples/sample.bmp: a 320 x 200 24-bit
// picture of colour ramps crossed by rings, drawn here so the project ships no
// picture from elsewhere. It has thousands of colours, so converting it shows
// the 3200-colour file, its preview and the greyscale screen.
#include <cstdio>
#include <string>
#include <vector>

#include "file/binary_file.h"

namespace {

constexpr int width = 320, height = 200, header_bytes = 54;

std::vector<std::uint8_t> sample_picture() {
    std::vector<std::uint8_t> file(header_bytes + width * 3 * height, 0);
    file[0] = 'B';
    file[1] = 'M';
    tavelin::put_le32(&file[2], static_cast<std::uint32_t>(file.size()));
    tavelin::put_le32(&file[10], header_bytes);
    tavelin::put_le32(&file[14], 40);
    tavelin::put_le32(&file[18], width);
    tavelin::put_le32(&file[22], height);
    tavelin::put_le16(&file[26], 1);
    tavelin::put_le16(&file[28], 24);
    tavelin::put_le32(&file[34], width * 3 * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int dx = x - width / 2, dy = (y - height / 2) * 2;
            const bool ring = (dx * dx + dy * dy) / 900 % 2 == 0;
            const int red = x * 255 / (width - 1), green = y * 255 / (height - 1);
            const int blue = ring ? 255 - red : (red + green) / 2;
            const auto at = static_cast<std::size_t>(header_bytes + ((height - 1 - y) * width + x) * 3);
            file[at] = static_cast<std::uint8_t>(blue);  // rows bottom first, pixels blue, green, red
            file[at + 1] = static_cast<std::uint8_t>(green);
            file[at + 2] = static_cast<std::uint8_t>(red);
        }
    }
    return file;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string path = argc > 1 ? argv[1] : "sample.bmp";
    const std::vector<std::uint8_t> file = sample_picture();
    tavelin::BinaryFile out = tavelin::BinaryFile::create(path);
    if (!out.is_open() || !out.write_all(file.data(), file.size()) || !out.close()) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        return 1;
    }
    std::printf("%s written\n", path.c_str());
    return 0;
}
