// giflib reports errors by return codes. Records are read one by one up to
// the first image, so a file of many frames costs no more than its first; the
// frame's lines are handed on as giflib decodes them, so a screen of any size
// costs one line.
#include "image/gif_reader.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <gif_lib.h>

#include "core/messages.h"
#include "image/byte_source.h"
#include "image/picture_limits.h"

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
            if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                transparent = control.TransparentColor;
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

// One line of the frame through its colour map: the transparent index stays
// transparent, an index beyond the map is black.
void colour_line(const std::vector<GifByteType>& indices, const ColorMapObject& map, int transparent,
                 std::vector<std::uint8_t>& rgba) {
    for (std::size_t x = 0; x < indices.size(); ++x) {
        std::uint8_t* px = rgba.data() + x * 4;
        const int index = indices[x];
        if (index == transparent) {
            px[0] = px[1] = px[2] = px[3] = 0;
            continue;
        }
        if (index < map.ColorCount) {
            const GifColorType& c = map.Colors[index];
            px[0] = c.Red, px[1] = c.Green, px[2] = c.Blue;
        } else {
            px[0] = px[1] = px[2] = 0;
        }
        px[3] = 255;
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

    rows.begin({static_cast<int>(width), static_cast<int>(height), static_cast<int>(width), static_cast<int>(height), 1, 1});
    std::vector<GifByteType> indices(static_cast<std::size_t>(frame.Width));
    std::vector<std::uint8_t> rgba(indices.size() * 4);
    for (const int y : stored_row_order(frame.Height, frame.Interlace)) {
        if (DGifGetLine(gif, indices.data(), frame.Width) == GIF_ERROR) return damaged(gif->Error);
        colour_line(indices, *map, transparent, rgba);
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
        case IMAGE_DESC_RECORD_TYPE:
            return read_first_frame(gif.get(), transparent, rows);
        case EXTENSION_RECORD_TYPE:
            if (!read_extension(gif.get(), transparent)) return damaged(gif->Error);
            break;
        case TERMINATE_RECORD_TYPE:
            return format_message(msg::reason_damaged_gif, "no picture in the file");
        default:
            return damaged(D_GIF_ERR_WRONG_RECORD);
        }
    }
}

}  // namespace tavelin
