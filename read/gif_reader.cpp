// giflib reports errors by return codes. Records are read one by one up to
// the first image, so a file of many frames costs no more than its first; the
// frame's lines are handed on as giflib decodes them, so a screen of any size
// costs one line.
#include "read/gif_reader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>

#include "core/messages.h"
#include "read/byte_source.h"
#include "read/reader_limits.h"

namespace tavelin {

namespace {

int read_from_source(GifFileType* gif, GifByteType* out, int length) {
    auto* cursor = static_cast<ByteCursor*>(gif->UserData);
    return static_cast<int>(cursor->take(out, static_cast<std::size_t>(length < 0 ? 0 : length)));
}

struct GifCloser {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using GifHandle = std::unique_ptr<GifFileType, GifCloser>;

std::string damaged(int error) {
    const char* text = GifErrorString(error);
    return format_message(msg::reason_damaged_gif, text ? text : "unknown error");
}

// Reads the extension blocks of one record; the transparent index of a
// graphics control block, if any, into transparent.
bool read_extension(GifFileType* gif, int& transparent) {
    int code = 0;
    GifByteType* block = nullptr;
    if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
    while (block) {
        if (code == GRAPHICS_EXT_FUNC_CODE && block[0] == 4) {
            GraphicsControlBlock control{};
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK) transparent = control.TransparentColor;
        }
        if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
    }
    return true;
}

// The rows of the frame in the order they are stored: interlaced frames hold
// every 8th row from 0, every 8th from 4, every 4th from 2, every 2nd from 1.
std::vector<int> stored_row_order(int height, bool interlaced) {
    std::vector<int> order;
    order.reserve(static_cast<std::size_t>(height));
    if (!interlaced) {
        for (int y = 0; y < height; ++y) order.push_back(y);
        return order;
    }
    constexpr int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass)
        for (int y = starts[pass]; y < height; y += steps[pass]) order.push_back(y);
    return order;
}

// The RGBA pixel of every index through the frame's colour map: the
// transparent index transparent, an index beyond the map black.
using IndexColours = std::array<std::array<std::uint8_t, 4>, 256>;

IndexColours index_colours(const ColorMapObject& map, int transparent) {
    IndexColours colours{};
    for (int index = 0; index < 256; ++index) {
        std::array<std::uint8_t, 4>& px = colours[static_cast<std::size_t>(index)];
        if (index == transparent) continue;  // all zero
        if (index < map.ColorCount) {
            const GifColorType& c = map.Colors[index];
            px = {c.Red, c.Green, c.Blue, 255};
        } else {
            px = {0, 0, 0, 255};
        }
    }
    return colours;
}

// One line of the frame through its colours, a pixel a table look-up.
void colour_line(const std::vector<GifByteType>& indices, const IndexColours& colours,
                 std::vector<std::uint8_t>& rgba) {
    std::uint8_t* out = rgba.data();
    for (const GifByteType index : indices) {
        std::memcpy(out, colours[index].data(), 4);
        out += 4;
    }
}

std::string read_first_frame(GifFileType* gif, int transparent, PictureRows& rows) {
    if (DGifGetImageDesc(gif) == GIF_ERROR) return damaged(gif->Error);
    const GifImageDesc frame = gif->Image;
    const ColorMapObject* map = frame.ColorMap ? frame.ColorMap : gif->SColorMap;
    if (!map) return format_message(msg::reason_damaged_gif, "no colour map");
    if (frame.Width <= 0 || frame.Height <= 0) return format_message(msg::reason_damaged_gif, "an empty frame");
    if (frame.Left < 0 || frame.Top < 0 || !picture_size_allowed(frame.Width, frame.Height))
        return too_large_reason(frame.Width, frame.Height);
    const std::int64_t width = std::max<std::int64_t>(gif->SWidth, std::int64_t{frame.Left} + frame.Width);
    const std::int64_t height = std::max<std::int64_t>(gif->SHeight, std::int64_t{frame.Top} + frame.Height);
    if (!picture_size_allowed(width, height)) return too_large_reason(width, height);

    rows.begin(
        {static_cast<int>(width), static_cast<int>(height), static_cast<int>(width), static_cast<int>(height), 1, 1});
    const IndexColours colours = index_colours(*map, transparent);
    std::vector<GifByteType> indices(static_cast<std::size_t>(frame.Width));
    std::vector<std::uint8_t> rgba(indices.size() * 4);
    for (const int y : stored_row_order(frame.Height, frame.Interlace)) {
        if (DGifGetLine(gif, indices.data(), frame.Width) == GIF_ERROR) return damaged(gif->Error);
        colour_line(indices, colours, rgba);
        rows.take(frame.Top + y, frame.Left, 1, rgba.data(), frame.Width);
    }
    return {};
}

}  // namespace

std::string read_gif(ByteSource& bytes, PictureRows& rows) {
    ByteCursor cursor{bytes};
    int error = 0;
    GifHandle gif{DGifOpen(&cursor, read_from_source, &error)};
    if (!gif) return damaged(error);
    if (gif->SWidth > 0 && gif->SHeight > 0 && !picture_size_allowed(gif->SWidth, gif->SHeight))
        return too_large_reason(gif->SWidth, gif->SHeight);
    int transparent = NO_TRANSPARENT_COLOR;
    for (;;) {
        GifRecordType record = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) return damaged(gif->Error);
        switch (record) {
        case IMAGE_DESC_RECORD_TYPE: return read_first_frame(gif.get(), transparent, rows);
        case EXTENSION_RECORD_TYPE:
            if (!read_extension(gif.get(), transparent)) return damaged(gif->Error);
            break;
        case TERMINATE_RECORD_TYPE: return format_message(msg::reason_damaged_gif, "no picture in the file");
        default: return damaged(D_GIF_ERR_WRONG_RECORD);
        }
    }
}

}  // namespace tavelin
