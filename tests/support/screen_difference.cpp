#include "tests/support/screen_difference.h"

#include <cstdio>

#include "core/screen_layout.h"

namespace tavelin::test {

std::string first_screen_difference(const Bytes& expected, const Bytes& actual) {
    if (expected == actual) return {};
    std::size_t off = 0;
    while (off < expected.size() && off < actual.size() && expected[off] == actual[off]) ++off;
    char where[96];
    if (off < scb_offset)
        std::snprintf(where, sizeof where, "line %zu, byte %zu", off / screen_line_bytes, off % screen_line_bytes);
    else if (off < palettes_offset) std::snprintf(where, sizeof where, "control byte %zu", off - scb_offset);
    else
        std::snprintf(where, sizeof where, "palette %zu, colour %zu", (off - palettes_offset) / palette_bytes,
                      (off - palettes_offset) % palette_bytes / 2);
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
