// The page's preview: the files of a conversion drawn as the machine shows
// them, by the viewer's own decoders and layout (pairs of fields or halves
// joined into one picture, lines stretched to the display's 4:3 shape, each
// pixel enlarged whole). Exported to JavaScript with C linkage.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>

#include "draw/sheet_layout.h"
#include "shr/screen_decoder.h"
#include "shr/shr_picture_file.h"

namespace {

using namespace tavelin;

struct NamedBytes {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

}  // namespace

// The files of one conversion, and the last picture drawn from them.
struct PageView {
    std::vector<NamedBytes> files;
    std::vector<PictureGroup> groups;
    RgbPicture drawn;
};

namespace {

const NamedBytes* file_named(const PageView& view, const std::string& name) {
    for (const NamedBytes& file : view.files)
        if (file.name == name) return &file;
    return nullptr;
}

std::optional<RgbPicture> decode_named(const PageView& view, const std::string& name) {
    const NamedBytes* file = file_named(view, name);
    if (!file) return std::nullopt;
    Decoded<RgbPicture> decoded = decode_picture_bytes(file->bytes, file->name);
    if (!decoded.ok()) return std::nullopt;
    return std::move(decoded.picture);
}

std::optional<RgbPicture> decode_group(const PageView& view, const PictureGroup& group) {
    std::vector<RgbPicture> pictures;
    for (const std::string& path : group.paths) {
        auto picture = decode_named(view, path);
        if (!picture) return std::nullopt;
        pictures.push_back(std::move(*picture));
    }
    switch (group.join) {
    case PictureGroup::Join::single: return pictures.at(0);
    case PictureGroup::Join::fields: return interleave_fields(pictures.at(0), pictures.at(1));
    case PictureGroup::Join::halves: return stack_halves(pictures.at(0), pictures.at(1));
    }
    return std::nullopt;
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE PageView* page_view_create() { return new (std::nothrow) PageView; }
EMSCRIPTEN_KEEPALIVE void page_view_destroy(PageView* view) { delete view; }

// Adds a file; false when memory runs out.
EMSCRIPTEN_KEEPALIVE int page_view_add_file(PageView* view, const char* name, const std::uint8_t* bytes, std::size_t size) {
    try {
        view->files.push_back({name, std::vector<std::uint8_t>(bytes, bytes + size)});
        std::vector<std::string> names;
        for (const NamedBytes& file : view->files) names.push_back(file.name);
        view->groups = group_picture_files(names);
        // The machine's pictures first, in the order they were made; the
        // converter's 24-bit previews after them.
        std::stable_partition(view->groups.begin(), view->groups.end(), [](const PictureGroup& group) {
            return kind_by_name(group.paths.front()) != PictureKind::bmp;
        });
        return 1;
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

EMSCRIPTEN_KEEPALIVE int page_view_picture_count(const PageView* view) { return static_cast<int>(view->groups.size()); }
EMSCRIPTEN_KEEPALIVE const char* page_view_caption(const PageView* view, int picture) {
    return view->groups.at(static_cast<std::size_t>(picture)).caption.c_str();
}

// Draws picture number `picture` at `scale` (1 to 4) in the display's shape;
// false when its files do not decode. The pixels stay until the next call.
EMSCRIPTEN_KEEPALIVE int page_view_draw(PageView* view, int picture, int scale) {
    try {
        const auto decoded = decode_group(*view, view->groups.at(static_cast<std::size_t>(picture)));
        if (!decoded) return 0;
        view->drawn = enlarge_picture(*decoded, ViewLayout{scale < 1 ? 1 : scale > 4 ? 4 : scale, true, false});
        return 1;
    } catch (const std::exception&) {
        return 0;
    }
}
EMSCRIPTEN_KEEPALIVE int page_view_width(const PageView* view) { return view->drawn.width; }
EMSCRIPTEN_KEEPALIVE int page_view_height(const PageView* view) { return view->drawn.height; }
EMSCRIPTEN_KEEPALIVE const std::uint8_t* page_view_pixels(const PageView* view) { return view->drawn.rgb.data(); }

}  // extern "C"
