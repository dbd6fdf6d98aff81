// Writes the saved inputs of the picture fuzz targets into
// tests/fuzz/corpus-{png,jpeg,gif,bmp}: small pictures of every kind each
// reader takes, and damaged copies of them (cut short, a byte changed, a
// declared size over the limit); and into tests/fuzz/slow-{png,jpeg,gif,bmp}
// tiny files declaring huge ones. Run it from the project folder.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <zlib.h>

#include "core/byte_order.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/more_picture_writers.h"
#include "tests/support/picture_writers.h"

namespace {

namespace fs = std::filesystem;
using tavelin::test::Bytes;

void save(const std::string& folder, const std::string& name, const Bytes& bytes) {
    fs::create_directories(folder);
    std::ofstream f(fs::path(folder) / name, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// The file, then copies cut in half and with a byte in the middle changed.
void save_with_damage(const std::string& folder, const std::string& name, const Bytes& bytes) {
    save(folder, name, bytes);
    save(folder, name + "-cut", Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(bytes.size() / 2)));
    Bytes flipped = bytes;
    flipped[flipped.size() / 2] ^= 0x5A;
    save(folder, name + "-flipped", flipped);
}

std::vector<std::uint16_t> ramp(std::size_t n, unsigned top) {
    std::vector<std::uint16_t> v;
    for (std::size_t i = 0; i < n; ++i) v.push_back(static_cast<std::uint16_t>((i * 37) % (top + 1)));
    return v;
}

void png_corpus(const std::string& folder) {
    using tavelin::test::png_layout;
    struct Kind {
        const char* name;
        int type, depth, channels;
    };
    for (const Kind& k :
         {Kind{"grey1", 0, 1, 1}, Kind{"grey4", 0, 4, 1}, Kind{"grey16", 0, 16, 1}, Kind{"ga8", 4, 8, 2},
          Kind{"rgb8", 2, 8, 3}, Kind{"rgb16", 2, 16, 3}, Kind{"rgba8", 6, 8, 4}, Kind{"pal2", 3, 2, 1}}) {
        auto layout =
            png_layout(9, 7, k.type, k.depth, ramp(9 * 7 * static_cast<std::size_t>(k.channels), (1u << k.depth) - 1));
        if (k.type == 3) {
            layout.palette = {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}};
            layout.palette_alpha = {0, 128};
        }
        save_with_damage(folder, k.name, tavelin::test::write_png(layout));
    }
    auto interlaced = png_layout(11, 9, 2, 8, ramp(11 * 9 * 3, 255));
    interlaced.interlaced = true;
    interlaced.gamma = 1.0;
    save_with_damage(folder, "interlaced-gamma", tavelin::test::write_png(interlaced));
    auto tagged = png_layout(4, 4, 2, 8, ramp(48, 255));
    tagged.icc_profile = tavelin::test::linear_rgb_profile();
    save_with_damage(folder, "icc", tavelin::test::write_png(tagged));
    // A header of 100000 x 100000 pixels with a right checksum.
    Bytes bomb = tavelin::test::write_png(png_layout(1, 1, 0, 8, {0}));
    for (int i = 0; i < 4; ++i) bomb[16 + i] = bomb[20 + i] = static_cast<std::uint8_t>(100000u >> (24 - 8 * i));
    const auto crc = static_cast<std::uint32_t>(crc32(0, bomb.data() + 12, 17));
    for (int i = 0; i < 4; ++i) bomb[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    save(folder, "bomb", bomb);
}

void jpeg_corpus(const std::string& folder) {
    for (const int components : {1, 3, 4}) {
        tavelin::test::JpegLayout layout;
        layout.width = 16;
        layout.height = 8;
        layout.components = components;
        for (int i = 0; i < 16 * 8 * components; ++i) layout.samples.push_back(static_cast<std::uint8_t>(i * 13));
        layout.orientation = 6;
        save_with_damage(folder, "c" + std::to_string(components), tavelin::test::write_jpeg(layout));
        layout.progressive = true;
        save_with_damage(folder, "c" + std::to_string(components) + "-progressive", tavelin::test::write_jpeg(layout));
    }
    // A frame header of 60000 x 60000 pixels.
    tavelin::test::JpegLayout small;
    small.samples.assign(8 * 8 * 3, 99);
    Bytes bomb = tavelin::test::write_jpeg(small);
    for (std::size_t at = 2; at + 9 < bomb.size(); ++at)
        if (bomb[at] == 0xFF && bomb[at + 1] == 0xC0) {
            bomb[at + 5] = bomb[at + 7] = 0xEA;
            bomb[at + 6] = bomb[at + 8] = 0x60;
            break;
        }
    save(folder, "bomb", bomb);
}

void gif_corpus(const std::string& folder) {
    std::vector<std::uint8_t> indices;
    for (int i = 0; i < 12 * 10; ++i) indices.push_back(static_cast<std::uint8_t>(i % 4));
    auto frame = tavelin::test::gif_frame(2, 1, 12, 10, indices, 3);
    auto layout = tavelin::test::gif_layout(16, 12, {{0, 0, 0}, {255, 0, 0}, {0, 255, 0}, {0, 0, 255}}, {frame, frame});
    save_with_damage(folder, "frames", tavelin::test::write_gif(layout));
    layout.frames[0].interlaced = true;
    save_with_damage(folder, "interlaced", tavelin::test::write_gif(layout));
    Bytes bomb = tavelin::test::write_gif(layout);
    bomb[6] = bomb[7] = bomb[8] = bomb[9] = 0xFF;  // a logical screen of 65535 x 65535
    save(folder, "bomb", bomb);
}

void bmp_corpus(const std::string& folder) {
    for (const int bits : {1, 4, 8, 24, 32}) {
        tavelin::test::BmpImage img(13, 5, bits);
        img.palette = {0xFF0000, 0x00FF00, 0x0000FF};
        for (std::size_t i = 0; i < img.pixels.size(); ++i)
            img.pixels[i] = bits <= 8 ? static_cast<std::uint32_t>(i % 3) : static_cast<std::uint32_t>(i * 0x010203);
        img.top_down = bits == 24;
        save_with_damage(folder, "d" + std::to_string(bits), img.encode());
    }
    // RLE8: a run, an absolute run, a move, the end.
    tavelin::test::BmpImage rle(8, 4, 8);
    rle.palette = {0xFF0000, 0x00FF00};
    Bytes file = rle.encode();
    const std::uint32_t pixels_at = tavelin::get_le32(&file[10]);
    file.resize(pixels_at);
    for (const std::uint8_t b : {4, 1, 0, 3, 0, 1, 1, 0, 0, 2, 1, 1, 2, 0, 0, 1}) file.push_back(b);
    tavelin::put_le32(&file[30], 1);
    save_with_damage(folder, "rle8", file);
    tavelin::put_le32(&file[18], 100000);
    tavelin::put_le32(&file[22], 100000);
    save(folder, "bomb", file);
}

// Inputs that once took seconds or gigabytes: tiny files whose fields declare
// huge screens, pictures or chunks. Each reader must turn them down, or read
// them, in a moment; tests/CMakeLists.txt replays them under a time limit.
void slow_corpora(const std::string& folder) {
    using namespace tavelin::test;
    // Logical screens and frames of 16384 x 4096 around two pixels.
    Bytes screen = write_gif(gif_layout(2, 2, {{0, 0, 0}, {255, 255, 255}}, {gif_frame(0, 0, 2, 2, {0, 1, 1, 0})}));
    tavelin::put_le16(&screen[6], 16384);
    tavelin::put_le16(&screen[8], 4096);
    save(folder + "-gif", "huge-screen", screen);
    Bytes frame = screen;
    for (std::size_t at = 13 + 6; at + 9 < frame.size(); ++at)
        if (frame[at] == 0x2C) {  // the image descriptor
            tavelin::put_le16(&frame[at + 5], 16384);
            tavelin::put_le16(&frame[at + 7], 4096);
            break;
        }
    save(folder + "-gif", "huge-frame", frame);
    // Text chunks declaring 2 GiB after the header, with none of it there.
    for (const char* type : {"tEXt", "zTXt", "iCCP"}) {
        Bytes file = write_png(png_layout(4, 4, 0, 8, std::vector<std::uint16_t>(16, 90)));
        Bytes chunk(8);
        for (int i = 0; i < 4; ++i) chunk[static_cast<std::size_t>(i)] = i == 0 ? 0x7F : 0xFF;
        std::copy(type, type + 4, chunk.begin() + 4);
        file.insert(file.begin() + 33, chunk.begin(), chunk.end());
        save(folder + "-png", std::string("huge-") + type, file);
    }
    // Frame headers of 16384 x 4096 over 16 x 16 pixels, CMYK and RGB, progressive and not.
    for (const int components : {3, 4})
        for (const bool progressive : {false, true})
            save(folder + "-jpeg", "huge-c" + std::to_string(components) + (progressive ? "-progressive" : ""),
                 jpeg_declaring_huge(components, progressive));
    // RLE8 of a few runs, and 24 bits holding one pixel, both declaring 16384 x 4096.
    Bytes rle = BmpImage(1, 1, 8).encode();
    tavelin::put_le32(&rle[18], 16384);
    tavelin::put_le32(&rle[22], 4096);
    tavelin::put_le32(&rle[30], 1);
    rle.resize(tavelin::get_le32(&rle[10]));
    for (const std::uint8_t b : {200, 1, 0, 0, 0, 2, 9, 9, 100, 1, 0, 1}) rle.push_back(b);
    save(folder + "-bmp", "huge-rle8", rle);
    Bytes plain = BmpImage(1, 1, 24).encode();
    tavelin::put_le32(&plain[18], 16384);
    tavelin::put_le32(&plain[22], 4096);
    save(folder + "-bmp", "huge-24", plain);
}

#if defined(TAVELIN_WEBP_READER) || defined(TAVELIN_TIFF_READER) || defined(TAVELIN_HEIF_READER)
// Four colour bands with alpha, turned by an orientation and tagged with a profile.
tavelin::test::RgbaLayout banded(int orientation, bool profile) {
    tavelin::test::RgbaLayout layout;
    layout.width = 14;
    layout.height = 9;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 14; ++x)
            layout.rgba.insert(layout.rgba.end(), {static_cast<std::uint8_t>(x * 18), static_cast<std::uint8_t>(y * 28),
                                                   static_cast<std::uint8_t>(x < 7 ? 200 : 40),
                                                   static_cast<std::uint8_t>(y == 8 ? 100 : 255)});
    layout.orientation = orientation;
    if (profile) layout.icc_profile = tavelin::test::linear_rgb_profile();
    return layout;
}
#endif

void more_corpora() {
#ifdef TAVELIN_WEBP_READER
    save_with_damage("tests/fuzz/corpus-webp", "plain", tavelin::test::write_webp(banded(0, false)));
    save_with_damage("tests/fuzz/corpus-webp", "exif-icc", tavelin::test::write_webp(banded(6, true)));
#endif
#ifdef TAVELIN_TIFF_READER
    save_with_damage("tests/fuzz/corpus-tiff", "plain", tavelin::test::write_tiff(banded(0, false)));
    save_with_damage("tests/fuzz/corpus-tiff", "oriented-icc", tavelin::test::write_tiff(banded(8, true)));
#endif
#ifdef TAVELIN_HEIF_READER
    save_with_damage("tests/fuzz/corpus-heif", "heic", tavelin::test::write_heif(banded(0, true), false));
    save_with_damage("tests/fuzz/corpus-heif", "avif", tavelin::test::write_heif(banded(0, false), true));
#endif
}

}  // namespace

int main() {
    more_corpora();
    png_corpus("tests/fuzz/corpus-png");
    jpeg_corpus("tests/fuzz/corpus-jpeg");
    gif_corpus("tests/fuzz/corpus-gif");
    bmp_corpus("tests/fuzz/corpus-bmp");
    slow_corpora("tests/fuzz/slow");
    std::printf("picture corpora written\n");
    return 0;
}
