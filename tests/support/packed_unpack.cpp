#include "tests/support/packed_unpack.h"

#include <map>
#include <string>

#include "shr/packbytes.h"

namespace tavelin::test {

namespace {

unsigned word(const Bytes& b, std::size_t at) { return b.at(at) | b.at(at + 1) << 8; }

std::map<std::string, Bytes> blocks_of(const Bytes& file) {
    std::map<std::string, Bytes> blocks;
    for (std::size_t at = 0; at < file.size();) {
        const std::size_t length = word(file, at) | word(file, at + 2) << 16;
        const std::size_t name = file.at(at + 4);
        if (length < 5 + name || at + length > file.size()) return {};
        blocks[std::string(file.begin() + static_cast<long>(at + 5), file.begin() + static_cast<long>(at + 5 + name))] =
            Bytes(file.begin() + static_cast<long>(at + 5 + name), file.begin() + static_cast<long>(at + length));
        at += length;
    }
    return blocks;
}

}  // namespace

std::optional<Bytes> unpack_packed_screen(const Bytes& file) {
    Bytes screen(32768);
    const UnpackResult r = unpack_bytes(file, screen);
    if (r.status != UnpackStatus::ok || r.produced != screen.size()) return std::nullopt;
    return screen;
}

std::optional<Bytes> unpack_picture_file(const Bytes& file) {
    auto blocks = blocks_of(file);
    if (!blocks.count("MAIN")) return std::nullopt;
    const Bytes& main = blocks["MAIN"];
    const std::size_t tables = word(main, 4);
    std::size_t at = 6 + 32 * tables;
    const std::size_t lines = word(main, at);
    if (lines != 200) return std::nullopt;
    const std::size_t directory = at + 2;
    at = directory + 4 * lines;
    Bytes pixels(32000), control(256, 0);
    for (std::size_t y = 0; y < lines; ++y) {
        const std::size_t packed = word(main, directory + 4 * y);
        control[y] = static_cast<std::uint8_t>(word(main, directory + 4 * y + 2));
        if (at + packed > main.size()) return std::nullopt;
        const UnpackResult r =
            unpack_bytes(std::span(main).subspan(at, packed), std::span(pixels).subspan(160 * y, 160));
        if (r.status != UnpackStatus::ok || r.produced != 160) return std::nullopt;
        at += packed;
    }
    Bytes raw = pixels;
    if (blocks.count("MULTIPAL")) {
        const Bytes& multi = blocks["MULTIPAL"];
        if (word(multi, 0) != 200 || multi.size() != 2 + 200 * 32) return std::nullopt;
        // The 3200-colour file keeps colour 15 first.
        for (std::size_t y = 0; y < 200; ++y)
            for (std::size_t k = 16; k-- > 0;) {
                raw.push_back(multi[2 + 32 * y + 2 * k]);
                raw.push_back(multi[2 + 32 * y + 2 * k + 1]);
            }
        return raw;
    }
    if (tables != 16) return std::nullopt;
    raw.insert(raw.end(), control.begin(), control.end());
    raw.insert(raw.end(), main.begin() + 6, main.begin() + 6 + 32 * 16);
    return raw;
}

}  // namespace tavelin::test
