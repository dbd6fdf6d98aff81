/*
 * Decodes unpacked screen files into RGB pictures, joins two pictures into one, and looks up
 * single pixels. The whole-file decoders check the exact file size first, then pick a control byte
 * and palette for each line and leave the pixels to decode_scan_line. The joining functions bring
 * both pictures to one width before copying rows. The single-pixel functions go straight to the
 * stored bytes and throw where the decoders return nothing.
 */
#include "shr/screen_decoder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <stdexcept>

#include "core/screen_layout.h"

namespace tavelin {

namespace {

bool any_line_in_640_mode(ByteView screen) {
    for (std::size_t y = 0; y < screen_lines; ++y)
        if (screen[scb_offset + y] & scb_640_mode) return true;
    return false;
}

// The picture at the given width: a picture half that wide shows each pixel twice.
std::optional<RgbPicture> widened(const RgbPicture& picture, int width) {
    if (picture.width == width) return picture;
    // Only an exact doubling is done: 320 becomes 640, while 320 beside 400 gives nothing.
    if (picture.width * 2 != width) return std::nullopt;
    RgbPicture wide(width, picture.height);
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < width; ++x) std::memcpy(wide.at(x, y), picture.at(x / 2, y), 3);
    return wide;
}

// Both pictures at the width of the wider one, or nothing when they cannot be.
std::optional<std::array<RgbPicture, 2>> same_width(const RgbPicture& a, const RgbPicture& b) {
    const int width = std::max(a.width, b.width);
    auto wide_a = widened(a, width);
    auto wide_b = widened(b, width);
    if (!wide_a || !wide_b) return std::nullopt;
    return std::array<RgbPicture, 2>{std::move(*wide_a), std::move(*wide_b)};
}

// Copies from.width pixels of three bytes each, so the target must be at least that wide; the
// callers ensure this through same_width.
void copy_row(const RgbPicture& from, int from_y, RgbPicture& to, int to_y) {
    std::memcpy(to.at(0, to_y), from.at(0, from_y), static_cast<std::size_t>(from.width) * 3);
}

}  // namespace

std::optional<RgbPicture> decode_screen(ByteView bytes) {
    if (bytes.size() != screen_file_bytes) return std::nullopt;
    RgbPicture picture(any_line_in_640_mode(bytes) ? 640 : 320, static_cast<int>(screen_lines));
    for (std::size_t y = 0; y < screen_lines; ++y) {
        const std::uint8_t control = bytes[scb_offset + y];
        // The control byte's low bits choose one of the screen's palettes: number 3 starts 3 *
        // palette_bytes after palettes_offset.
        const std::uint8_t* palette = bytes.data() + palettes_offset + (control & scb_palette_mask) * palette_bytes;
        decode_scan_line(bytes.data() + y * screen_line_bytes, screen_line_bytes, control, palette, picture,
                         static_cast<int>(y));
    }
    return picture;
}

std::optional<RgbPicture> decode_3200(ByteView bytes) {
    if (bytes.size() != mode3200_file_bytes) return std::nullopt;
    RgbPicture picture(320, static_cast<int>(screen_lines));
    for (std::size_t y = 0; y < screen_lines; ++y) {
        // The file keeps each line palette from colour 15 down; the line decoder
        // wants colour 0 first.
        const std::uint8_t* stored = bytes.data() + mode3200_palettes_offset + y * mode3200_line_palette_bytes;
        std::array<std::uint8_t, palette_bytes> palette{};
        for (std::size_t c = 0; c < 16; ++c) {
            // Reverses the order of the colours but not the two bytes within each word: colour 0
            // comes from bytes 30 and 31, colour 15 from bytes 0 and 1.
            palette[2 * c] = stored[30 - 2 * c];
            palette[2 * c + 1] = stored[31 - 2 * c];
        }
        // Control byte 0 means 320 mode without fill. Its palette number is not used, as the
        // palette is passed in directly.
        decode_scan_line(bytes.data() + y * screen_line_bytes, screen_line_bytes, 0, palette.data(), picture,
                         static_cast<int>(y));
    }
    return picture;
}

std::optional<RgbPicture> interleave_fields(const RgbPicture& even, const RgbPicture& odd) {
    // The loop below reads the same row from both fields, so unequal heights would run past the
    // shorter one.
    if (even.height != odd.height) return std::nullopt;
    auto fields = same_width(even, odd);
    if (!fields) return std::nullopt;
    RgbPicture picture((*fields)[0].width, even.height * 2);
    for (int y = 0; y < even.height; ++y) {
        copy_row((*fields)[0], y, picture, 2 * y);
        copy_row((*fields)[1], y, picture, 2 * y + 1);
    }
    return picture;
}

std::optional<RgbPicture> stack_halves(const RgbPicture& top, const RgbPicture& bottom) {
    auto halves = same_width(top, bottom);
    if (!halves) return std::nullopt;
    // Unlike interlace fields, the halves may differ in height: 200 over 100 lines gives 300, with
    // the bottom half starting at row 200.
    RgbPicture picture((*halves)[0].width, top.height + bottom.height);
    for (int y = 0; y < top.height; ++y) copy_row((*halves)[0], y, picture, y);
    for (int y = 0; y < bottom.height; ++y) copy_row((*halves)[1], y, picture, top.height + y);
    return picture;
}

Rgb12 color_word_at(ByteView file, std::size_t offset) {
    // Both bytes of the word must lie in the file, so in a file of 10 bytes the last valid offset
    // is 8.
    if (offset + 1 >= file.size()) throw std::out_of_range("colour word past the end of the file");
    return color_word(file.data() + offset);
}

int screen_slot(ByteView screen, int x, int y) {
    // The pixels and control bytes lie before the palettes, so this size is enough to find a slot.
    // The palettes are checked later, by color_word_at.
    if (screen.size() < palettes_offset || y < 0 || y >= static_cast<int>(screen_lines))
        throw std::out_of_range("no such screen line");
    const bool mode_640 = (screen[scb_offset + static_cast<std::size_t>(y)] & scb_640_mode) != 0;
    if (x < 0 || x >= line_pixels(screen_line_bytes, mode_640)) throw std::out_of_range("no such pixel");
    return line_slot(screen.data() + static_cast<std::size_t>(y) * screen_line_bytes, mode_640, x);
}

Rgb12 screen_pixel(ByteView screen, int x, int y) {
    // This call must come first: it throws for a bad y or a short file before the control byte is
    // indexed below.
    const int slot = screen_slot(screen, x, y);
    const int palette = screen[scb_offset + static_cast<std::size_t>(y)] & scb_palette_mask;
    return color_word_at(screen, palettes_offset + static_cast<std::size_t>(palette) * palette_bytes +
                                     static_cast<std::size_t>(slot) * 2);
}

Rgb12 mode3200_pixel(ByteView file, int x, int y) {
    if (file.size() < mode3200_palettes_offset || y < 0 || y >= static_cast<int>(screen_lines) || x < 0 || x >= 320)
        throw std::out_of_range("no such pixel");
    const int index = line_slot(file.data() + static_cast<std::size_t>(y) * screen_line_bytes, false, x);
    // Line palettes run from colour 15 down to colour 0.
    return color_word_at(file, mode3200_palettes_offset + static_cast<std::size_t>(y) * mode3200_line_palette_bytes +
                                   static_cast<std::size_t>(30 - 2 * index));
}

std::optional<RgbPicture> decode_screen_file(ByteView bytes) {
    // Sizes other than the 3200-colour one go to decode_screen, which returns nothing unless the
    // size is its own.
    return bytes.size() == mode3200_file_bytes ? decode_3200(bytes) : decode_screen(bytes);
}

}  // namespace tavelin
