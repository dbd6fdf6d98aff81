#include "tests/support/screen_decoder.h"

#include <cstdio>

namespace tavelin::test {

Rgb12 color_word_at(const Bytes& file, std::size_t offset) {
    return static_cast<Rgb12>(((file.at(offset + 1) & 0x0F) << 8) | file.at(offset));
}

int screen_slot(const Bytes& screen, int x, int y) {
    const std::uint8_t scb = screen.at(32000 + static_cast<std::size_t>(y));
    const std::size_t line = static_cast<std::size_t>(y) * 160;
    if (scb & 0x80) {
        const std::uint8_t byte = screen.at(line + static_cast<std::size_t>(x) / 4);
        const int value = (byte >> (6 - 2 * (x % 4))) & 3;
        return value + 4 * (x % 4 == 0 ? 2 : x % 4 == 1 ? 3 : x % 4 == 2 ? 0 : 1);
    }
    const std::uint8_t byte = screen.at(line + static_cast<std::size_t>(x) / 2);
    return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

Rgb12 screen_pixel(const Bytes& screen, int x, int y) {
    const int palette = screen.at(32000 + static_cast<std::size_t>(y)) & 0x0F;
    const int slot = screen_slot(screen, x, y);
    return color_word_at(screen, 32256 + static_cast<std::size_t>(palette) * 32 + static_cast<std::size_t>(slot) * 2);
}

Rgb12 brooks_pixel(const Bytes& file, int x, int y) {
    const std::uint8_t byte = file.at(static_cast<std::size_t>(y) * 160 + static_cast<std::size_t>(x) / 2);
    const int index = x % 2 == 0 ? byte >> 4 : byte & 0x0F;
    // Line palettes run from colour 15 down to colour 0.
    return color_word_at(file, 32000 + static_cast<std::size_t>(y) * 32 + static_cast<std::size_t>(30 - 2 * index));
}

std::string first_screen_difference(const Bytes& expected, const Bytes& actual) {
    if (expected == actual) return {};
    std::size_t off = 0;
    while (off < expected.size() && off < actual.size() && expected[off] == actual[off]) ++off;
    char where[96];
    if (off < 32000)
        std::snprintf(where, sizeof where, "line %zu, byte %zu", off / 160, off % 160);
    else if (off < 32256)
        std::snprintf(where, sizeof where, "control byte %zu", off - 32000);
    else
        std::snprintf(where, sizeof where, "palette %zu, colour %zu", (off - 32256) / 32, (off - 32256) % 32 / 2);
    std::string text = std::string("first difference at ") + where + " (offset " + std::to_string(off) + ")";
    auto dump = [off](const Bytes& b) {
        std::string s;
        for (std::size_t i = off; i < off + 8 && i < b.size(); ++i) {
            char hex[4];
            std::snprintf(hex, sizeof hex, " %02x", b[i]);
            s += hex;
        }
        return s;
    };
    text += "\n  expected:" + dump(expected) + " (size " + std::to_string(expected.size()) + ")";
    text += "\n  actual:  " + dump(actual) + " (size " + std::to_string(actual.size()) + ")";
    return text;
}

}  // namespace tavelin::test
