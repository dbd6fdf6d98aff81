// The functions the page's worker calls: one conversion of RGBA pixels with
// the page's options, its files kept in memory, and the files drawn as the
// machine shows them. Exported to JavaScript with C linkage; every pointer
// handed out belongs to a handle that JavaScript destroys.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <emscripten/emscripten.h>

#include "convert/optimised/optimised_conversion.h"
#include "core/conversion_run.h"
#include "core/file_names.h"
#include "core/messages.h"
#include "core/tool_options.h"
#include "driver/optimised_run.h"
#include "driver/options.h"
#include "driver/picture_handover.h"
#include "driver/input_route.h"
#include "image/alpha_composite.h"
#include "image/fit_picture.h"
#include "image/output_writer.h"
#include "image/picture_limits.h"
#include "image/picture_view.h"
#include "image/shr_picture_file.h"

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

ToolOptions tool_options(const PageOptions& page) {
    ToolOptions options;
    constexpr PictureMode modes[] = {PictureMode::automatic, PictureMode::mode3200, PictureMode::shr,
                                     PictureMode::mode640, PictureMode::cascade};
    constexpr OutputFormat formats[] = {OutputFormat::raw, OutputFormat::packed, OutputFormat::apf};
    constexpr DitherChoice dithers[] = {DitherChoice::fs, DitherChoice::sierra, DitherChoice::atkinson,
                                        DitherChoice::ordered, DitherChoice::none};
    constexpr FitMode fits[] = {FitMode::contain, FitMode::cover, FitMode::stretch};
    options.mode = modes[static_cast<unsigned>(page.mode) % 5];
    options.mode_given = true;
    options.format = formats[static_cast<unsigned>(page.format) % 3];
    options.dither = dithers[static_cast<unsigned>(page.dither) % 5];
    options.fit.width = page.screen_width;
    options.fit.height = page.screen_height;
    options.fit.mode = fits[static_cast<unsigned>(page.fit) % 3];
    options.fit.background = {static_cast<std::uint8_t>(page.background >> 16), static_cast<std::uint8_t>(page.background >> 8),
                              static_cast<std::uint8_t>(page.background)};
    options.size_given = options.fit_given = true;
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
    std::ostringstream out;
    const ToolOptions options = tool_options(page);
    RgbPicture flat = lay_over_background(*picture, options.fit.background);
    picture.reset();
    const RgbPicture fitted = fit_picture(flat, options.fit);
    flat = RgbPicture();

    ConversionRun run(out);
    run.line_threads = 1;
    run.captured_outputs = &result.files;
    set_plain_defaults(run.settings);
    parse_options(run, {name});
    run.names = build_file_names(cut_last_extension(name));
    run.format = options.format;
    use_output_format(run.names, options.format);
    if (options.mode == PictureMode::cascade) {
        result.ok = run_cascade_on_picture(run, fitted, name) == ConversionResult::result_ok;
        if (run.using_temp_256 == 1 && run.remove_temp_file == 1) remove_created_output(run, run.names.temp_256_path);
    } else {
        result.ok = run_optimised(run, fitted, options, name) == 0;
    }
    result.messages = out.str();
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

// Converts the picture, which it takes over (its memory is given back as soon
// as the picture has been laid over the background).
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
