#include "tests/support/picture_files.h"

#include <gtest/gtest.h>

#include "core/byte_order.h"
#include "core/screen_layout.h"
#include "file/binary_file.h"
#include "shr/shr_picture_file.h"

namespace tavelin::test {

namespace {

void put_word(Bytes& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void put_block(Bytes& out, const std::string& kind, const Bytes& data) {
    const auto length = static_cast<std::uint32_t>(4 + 1 + kind.size() + data.size());
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(length >> (8 * i)));
    out.push_back(static_cast<std::uint8_t>(kind.size()));
    out.insert(out.end(), kind.begin(), kind.end());
    out.insert(out.end(), data.begin(), data.end());
}

}  // namespace

Bytes blank_screen() { return Bytes(screen_file_bytes, 0); }

void set_screen_color(Bytes& screen, int palette, int slot, std::uint16_t rgb12) {
    const std::size_t at =
        palettes_offset + static_cast<std::size_t>(palette) * palette_bytes + static_cast<std::size_t>(slot) * 2;
    screen.at(at) = static_cast<std::uint8_t>(rgb12);
    screen.at(at + 1) = static_cast<std::uint8_t>(rgb12 >> 8);
}

Bytes blank_3200() { return Bytes(mode3200_file_bytes, 0); }

void set_line_color(Bytes& file, int y, int slot, std::uint16_t rgb12) {
    const std::size_t at = mode3200_palettes_offset + static_cast<std::size_t>(y) * mode3200_line_palette_bytes +
                           static_cast<std::size_t>(15 - slot) * 2;
    file.at(at) = static_cast<std::uint8_t>(rgb12);
    file.at(at + 1) = static_cast<std::uint8_t>(rgb12 >> 8);
}

Bytes pack_bytes(const Bytes& bytes) {
    Bytes out;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t run = 1;
        while (i + run < bytes.size() && run < 64 && bytes[i + run] == bytes[i]) ++run;
        if (run >= 3) {
            out.push_back(static_cast<std::uint8_t>(0x40 | (run - 1)));
            out.push_back(bytes[i]);
            i += run;
            continue;
        }
        std::size_t literal = 0;
        while (i + literal < bytes.size() && literal < 64 &&
               !(i + literal + 2 < bytes.size() && bytes[i + literal] == bytes[i + literal + 1] &&
                 bytes[i + literal] == bytes[i + literal + 2]))
            ++literal;
        if (literal == 0) literal = 1;
        out.push_back(static_cast<std::uint8_t>(literal - 1));
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
                   bytes.begin() + static_cast<std::ptrdiff_t>(i + literal));
        i += literal;
    }
    return out;
}

Bytes block_picture(std::uint16_t master_mode, std::uint16_t pixels_per_line, const std::vector<Bytes>& tables,
                    const std::vector<BlockLine>& lines) {
    Bytes main;
    put_word(main, master_mode);
    put_word(main, pixels_per_line);
    put_word(main, static_cast<std::uint16_t>(tables.size()));
    for (const Bytes& table : tables) main.insert(main.end(), table.begin(), table.end());
    put_word(main, static_cast<std::uint16_t>(lines.size()));
    std::vector<Bytes> packed;
    for (const BlockLine& line : lines) packed.push_back(pack_bytes(line.bytes));
    for (std::size_t i = 0; i < lines.size(); ++i) {
        put_word(main, static_cast<std::uint16_t>(packed[i].size()));
        put_word(main, lines[i].control);
    }
    for (const Bytes& p : packed) main.insert(main.end(), p.begin(), p.end());
    Bytes file;
    put_block(file, "NOTE", Bytes{'h', 'i'});
    put_block(file, "MAIN", main);
    return file;
}

std::uint32_t rgb_at(const std::vector<std::uint8_t>& rgb, int width, int x, int y) {
    const std::size_t at = (static_cast<std::size_t>(y) * width + x) * 3;
    return (static_cast<std::uint32_t>(rgb.at(at)) << 16) | (static_cast<std::uint32_t>(rgb.at(at + 1)) << 8) |
           rgb.at(at + 2);
}

RgbPicture shown_file(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(read_whole_file(path, api::largest_shown_file, bytes)) << path;
    Decoded<RgbPicture> decoded = decode_picture_bytes(bytes, path);
    EXPECT_TRUE(decoded.ok()) << path << ": " << decoded.error;
    return std::move(decoded.picture);
}

}  // namespace tavelin::test
