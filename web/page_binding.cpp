// The functions the page's worker calls: one conversion of RGBA pixels with
// the page's options, its files kept in memory, and the files drawn as the
// machine shows them. Exported to JavaScript with C linkage; every pointer
// handed out belongs to a handle that JavaScript destroys.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>

#include "core/conversion_run.h"
#include "core/messages.h"
#include "driver/input_route.h"
#include "image/picture_limits.h"
#include "image/rgba_picture.h"
#include "tavelin/tavelin.hpp"

namespace {

using namespace tavelin;

// The page's choices, as the command line's long options would set them.
struct PageOptions {
    int mode;        // 0 auto, 1 3200, 2 shr, 3 640, 4 cascade
    int dither;      // 0 fs, 1 sierra, 2 atkinson, 3 ordered, 4 none
    int screen_width, screen_height;
    int fit;         // 0 contain, 1 cover, 2 stretch
    std::uint32_t background;  // 0xRRGGBB
    int format;      // 0 raw, 1 packed, 2 apf
};

// As the command line takes --mode, --dither, --size, --fit, --background and
// --format, all given.
api::Options library_options(const PageOptions& page, const std::string& name) {
    constexpr api::Mode modes[] = {api::Mode::automatic, api::Mode::mode3200, api::Mode::shr, api::Mode::mode640,
                                   api::Mode::cascade};
    constexpr api::Format formats[] = {api::Format::raw, api::Format::packed, api::Format::apf};
    constexpr api::Dither dithers[] = {api::Dither::fs, api::Dither::sierra, api::Dither::atkinson,
                                       api::Dither::ordered, api::Dither::none};
    constexpr api::Fit fits[] = {api::Fit::contain, api::Fit::cover, api::Fit::stretch};
    api::Options options;
    options.mode = modes[static_cast<unsigned>(page.mode) % 5];
    options.format = formats[static_cast<unsigned>(page.format) % 3];
    // The cascade takes no dither: the page's choice stays for the other modes.
    if (options.mode != api::Mode::cascade) options.dither = dithers[static_cast<unsigned>(page.dither) % 5];
    options.size = api::Size{page.screen_width, page.screen_height};
    options.fit = fits[static_cast<unsigned>(page.fit) % 3];
    options.background = {static_cast<std::uint8_t>(page.background >> 16), static_cast<std::uint8_t>(page.background >> 8),
                          static_cast<std::uint8_t>(page.background)};
    options.input_name = name;
    options.name_base = cut_last_extension(name);
    return options;
}

}  // namespace

// What one conversion gave: whether it succeeded, its message lines and its files.
struct PageResult {
    bool ok = false;
    std::string messages;
    std::vector<CapturedFile> files;
};

namespace {

void convert_into(PageResult& result, std::unique_ptr<RgbaPicture> picture, const PageOptions& page,
                  const std::string& name) {
    const api::Options options = library_options(page, name);
    api::Result converted = api::convert(
        api::Picture::of_pixels(picture->rgba.data(), picture->width, picture->height, api::PixelFormat::rgba), options);
    picture.reset();
    result.ok = converted.ok();
    for (const api::Message& m : converted.messages) result.messages += m.text;
    for (api::File& f : converted.files)
        result.files.push_back(CapturedFile{options.name_base + f.name_suffix, std::move(f.bytes)});
}

}  // namespace

extern "C" {

// A picture of width x height pixels for JavaScript to fill with RGBA
// (page_picture_pixels); nullptr when it is over the limits or memory runs out.
EMSCRIPTEN_KEEPALIVE RgbaPicture* page_picture_create(int width, int height) {
    if (!picture_size_allowed(width, height)) return nullptr;
    try {
        return new RgbaPicture(width, height);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
EMSCRIPTEN_KEEPALIVE std::uint8_t* page_picture_pixels(RgbaPicture* picture) { return picture->rgba.data(); }

// Converts the picture through the library, which reads its rows straight into
// the resampler; the picture is taken over and given back once converted.
EMSCRIPTEN_KEEPALIVE PageResult* page_convert(RgbaPicture* picture, int mode, int dither, int screen_width,
                                              int screen_height, int fit, std::uint32_t background, int format,
                                              const char* name) {
    std::unique_ptr<RgbaPicture> owned(picture);
    auto* result = new (std::nothrow) PageResult;
    if (!result) return nullptr;
    try {
        convert_into(*result, std::move(owned), {mode, dither, screen_width, screen_height, fit, background, format}, name);
    } catch (const std::bad_alloc&) {
        result->ok = false;
        result->files.clear();
        result->messages = std::string(msg::not_enough_memory);
    }
    return result;
}

EMSCRIPTEN_KEEPALIVE void page_result_destroy(PageResult* result) { delete result; }
EMSCRIPTEN_KEEPALIVE int page_result_ok(const PageResult* result) { return result->ok ? 1 : 0; }
EMSCRIPTEN_KEEPALIVE const char* page_result_messages(const PageResult* result) { return result->messages.c_str(); }
EMSCRIPTEN_KEEPALIVE int page_result_file_count(const PageResult* result) { return static_cast<int>(result->files.size()); }
EMSCRIPTEN_KEEPALIVE const char* page_result_file_name(const PageResult* result, int i) {
    return result->files[static_cast<std::size_t>(i)].path.c_str();
}
EMSCRIPTEN_KEEPALIVE const std::uint8_t* page_result_file_bytes(const PageResult* result, int i) {
    return result->files[static_cast<std::size_t>(i)].bytes.data();
}
EMSCRIPTEN_KEEPALIVE std::size_t page_result_file_size(const PageResult* result, int i) {
    return result->files[static_cast<std::size_t>(i)].bytes.size();
}

}  // extern "C"
