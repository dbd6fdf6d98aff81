// The page's preview: the files of a conversion drawn as the machine shows
// them. The library pairs the files (fields or halves) and decodes each group,
// in the display's 4:3 shape with each pixel enlarged whole. Exported to
// JavaScript with C linkage.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <new>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>

#include "tavelin/tavelin.hpp"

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
    std::vector<api::FileGroup> groups;
    api::DecodeResult drawn;
};

namespace {

api::ShownFile shown_file(const NamedBytes& file) { return {file.name, file.bytes.data(), file.bytes.size()}; }

// The group's files decoded by the library at `scale` in the display's shape;
// not ok when a file does not decode.
api::DecodeResult decode_group(const PageView& view, const api::FileGroup& group, int scale) {
    api::ShownPicture shown;
    shown.join = group.join;
    shown.file = shown_file(view.files.at(group.first));
    if (group.join != api::Join::single) shown.second = shown_file(view.files.at(group.second));
    return api::decode(shown, api::DecodeOptions{scale, true});
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE PageView* page_view_create() { return new (std::nothrow) PageView; }
EMSCRIPTEN_KEEPALIVE void page_view_destroy(PageView* view) { delete view; }

// Adds a file; false when memory runs out.
EMSCRIPTEN_KEEPALIVE int page_view_add_file(PageView* view, const char* name, const std::uint8_t* bytes,
                                            std::size_t size) {
    try {
        view->files.push_back({name, std::vector<std::uint8_t>(bytes, bytes + size)});
        std::vector<std::string> names;
        for (const NamedBytes& file : view->files) names.push_back(file.name);
        view->groups = api::group_files(names);
        // The machine's pictures first, in the order they were made; the
        // converter's 24-bit previews after them.
        std::stable_partition(view->groups.begin(), view->groups.end(),
                              [](const api::FileGroup& group) { return !group.bmp; });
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
        view->drawn = decode_group(*view, view->groups.at(static_cast<std::size_t>(picture)),
                                   scale < 1   ? 1
                                   : scale > 4 ? 4
                                               : scale);
        return view->drawn.ok() ? 1 : 0;
    } catch (const std::exception&) {
        view->drawn = {};
        return 0;
    }
}
EMSCRIPTEN_KEEPALIVE int page_view_width(const PageView* view) { return view->drawn.width; }
EMSCRIPTEN_KEEPALIVE int page_view_height(const PageView* view) { return view->drawn.height; }
// The drawn picture's pixels, RGBA with alpha 255.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* page_view_pixels(const PageView* view) { return view->drawn.rgba.data(); }

}  // extern "C"
