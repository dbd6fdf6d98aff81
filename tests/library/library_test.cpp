// The library on its own: pictures in memory in, files out, with every file
// call of the process refused (the file layer's seam armed for every call, and
// the C library's file calls stood in for), so a conversion that touched the
// file system would fail or be counted.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "file/binary_file.h"
#include "tavelin/tavelin.h"
#include "tavelin/tavelin.hpp"
#include "tests/library/file_calls.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/file_fault_plan.h"

namespace {

using namespace tavelin::api;
using Bytes = std::vector<std::uint8_t>;

// A picture with many colours, some of it half transparent: every stage of
// the cascade's 24-bit route has work to do.
Bytes gradient_rgba(int width, int height) {
    Bytes rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            rgba.push_back(static_cast<std::uint8_t>(x * 255 / width));
            rgba.push_back(static_cast<std::uint8_t>(y * 255 / height));
            rgba.push_back(static_cast<std::uint8_t>((x ^ y) & 0xFF));
            rgba.push_back(x < width / 8 ? 128 : 255);
        }
    return rgba;
}

// Eight colours in blocks: the 24-bit route reduces it to 256 colours.
Bytes blocks_rgba(int width, int height) {
    Bytes rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int c = (x / 40 + y / 50) % 8;
            rgba.insert(rgba.end(),
                        {static_cast<std::uint8_t>(c & 1 ? 255 : 0), static_cast<std::uint8_t>(c & 2 ? 255 : 0),
                         static_cast<std::uint8_t>(c & 4 ? 255 : 0), 255});
        }
    return rgba;
}

// Converts with every file call refused; fails the test if any was made.
Result convert_sealed(const Picture& picture, const Options& options) {
    tavelin::arm_every_file_fault();
    Result result;
    {
        const tavelin::test::FileCallWatch watch;
        result = convert(picture, options);
        EXPECT_TRUE(watch.calls().empty()) << "first file call: " << watch.calls().front();
    }
    EXPECT_FALSE(tavelin::file_fault_fired());
    tavelin::disarm_file_faults();
    return result;
}

std::string all_text(const Result& r) {
    std::string text;
    for (const Message& m : r.messages) text += m.text;
    return text;
}

struct Case {
    const char* what;
    Mode mode;
    int width, height;
    bool blocks;  // the picture of few colours, else the gradient
    CascadeSettings cascade;
    std::vector<FileKind> kinds;  // of the files, in order
};

// The watch itself: a call made under it fails and is counted, so the tests
// below would see one the library made.
TEST(Library, TheWatchRefusesAndCountsAFileCall) {
    if (!tavelin::test::FileCallWatch::watching()) GTEST_SKIP() << "no stand-ins for the file calls here";
    const tavelin::test::FileCallWatch watch;
    std::FILE* file = std::fopen("/dev/null", "rb");
    EXPECT_EQ(file, nullptr);
    if (file) std::fclose(file);
    EXPECT_FALSE(watch.calls().empty());
}

TEST(Library, ConvertsPixelsInMemoryWithoutTouchingAFile) {
    CascadeSettings half_screens;
    half_screens.half_screens = true;
    CascadeSettings keep_256;
    keep_256.keep_256 = true;
    const Case cases[] = {
        {"cascade, 3200 colours then greyscale",
         Mode::cascade,
         320,
         200,
         false,
         {},
         {FileKind::preview_dib, FileKind::mode3200, FileKind::screen}},
        {"cascade keeping the 256-colour picture",
         Mode::cascade,
         320,
         200,
         true,
         keep_256,
         {FileKind::indexed_256, FileKind::screen}},
        {"optimised 16 palettes", Mode::shr, 320, 200, false, {}, {FileKind::screen}},
        {"optimised 3200 colours, 400 lines",
         Mode::mode3200,
         640,
         400,
         false,
         {},
         {FileKind::mode3200, FileKind::mode3200_odd}},
        {"optimised 640 mode in half screens",
         Mode::mode640,
         640,
         400,
         false,
         half_screens,
         {FileKind::top_half, FileKind::bottom_half}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes rgba = c.blocks ? blocks_rgba(c.width, c.height) : gradient_rgba(c.width, c.height);
        Options options;
        options.mode = c.mode;
        options.cascade = c.cascade;
        options.name_base = "pic";
        const Result r = convert_sealed(Picture::of_pixels(rgba.data(), c.width, c.height, PixelFormat::rgba), options);
        ASSERT_EQ(r.outcome, Outcome::converted) << all_text(r);
        ASSERT_EQ(r.files.size(), c.kinds.size()) << all_text(r);
        for (std::size_t i = 0; i < r.files.size(); ++i) {
            const File& f = r.files[i];
            EXPECT_EQ(f.kind, c.kinds[i]) << i;
            const bool is_3200 = f.kind == FileKind::mode3200 || f.kind == FileKind::mode3200_odd;
            const bool is_bmp = f.kind == FileKind::preview_dib || f.kind == FileKind::indexed_256;
            if (is_bmp) {
                EXPECT_EQ(std::string(f.bytes.begin(), f.bytes.begin() + 2), "BM") << i;
            } else {
                EXPECT_EQ(f.bytes.size(), is_3200 ? 38400u : 32768u) << i;
            }
            EXPECT_EQ(f.prodos_type, is_bmp ? 0 : 0xC1) << i;
            EXPECT_EQ(f.prodos_aux, is_3200 ? 2 : 0) << i;
            EXPECT_EQ(f.name_suffix.substr(0, 1), ".") << i;
        }
        ASSERT_FALSE(r.messages.empty());
        EXPECT_EQ(r.messages.back().kind, MessageKind::success);
        EXPECT_EQ(r.messages.back().text, "picture.bmp successfully processed.\n");
    }
}

TEST(Library, RgbAndRgbaWithStrideGiveTheSameFiles) {
    const int width = 320, height = 200;
    const Bytes rgba = gradient_rgba(width, height);
    Bytes rgb_padded;  // each row 3 * width bytes and 5 more
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            rgb_padded.insert(rgb_padded.end(), {p[0], p[1], p[2]});
        }
        rgb_padded.insert(rgb_padded.end(), 5, 0xEE);
    }
    Bytes opaque = rgba;
    for (std::size_t i = 3; i < opaque.size(); i += 4) opaque[i] = 255;
    Options options;
    options.mode = Mode::shr;
    const Result from_rgba =
        convert_sealed(Picture::of_pixels(opaque.data(), width, height, PixelFormat::rgba), options);
    const Result from_rgb =
        convert_sealed(Picture::of_pixels(rgb_padded.data(), width, height, PixelFormat::rgb, width * 3 + 5), options);
    ASSERT_TRUE(from_rgba.ok() && from_rgb.ok());
    EXPECT_EQ(from_rgba.files.at(0).bytes, from_rgb.files.at(0).bytes);
}

// The cascade reads fitted pixels where they lie: the same pixels handed over
// as a 24-bit BMP of their screen size (taken as it stands, not fitted) make
// the same files and say the same lines, on each of the routes of a 24-bit picture.
TEST(Library, FittedPixelsConvertAsTheirBmpFileDoes) {
    CascadeSettings keep_256;
    keep_256.keep_256 = true;
    CascadeSettings halves;
    halves.half_screens = true;
    CascadeSettings grey_640;
    grey_640.greyscale = CascadeSettings::Greyscale::grey_dither_640;
    CascadeSettings merged;
    merged.merge = CascadeSettings::Merge::both;
    merged.ega_snap = true;
    const struct {
        const char* what;
        int width, height;
        bool blocks;
        CascadeSettings cascade;
    } cases[] = {
        {"3200 colours, then greyscale", 320, 200, false, {}},
        {"reduced to 256 colours, kept", 320, 200, true, keep_256},
        {"400 lines in half screens", 640, 400, false, halves},
        {"dithered grey in 640 mode", 640, 400, false, grey_640},
        {"640 x 200 of few colours", 640, 200, true, {}},
        {"merged pairs, snapped to the EGA colours", 640, 400, false, merged},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes rgba = c.blocks ? blocks_rgba(c.width, c.height) : gradient_rgba(c.width, c.height);
        Bytes rgb;
        tavelin::test::BmpImage bmp(c.width, c.height, 24);
        for (std::size_t i = 0; i < rgba.size(); i += 4) {
            rgb.insert(rgb.end(), {rgba[i], rgba[i + 1], rgba[i + 2]});
            bmp.pixels[i / 4] = std::uint32_t{rgba[i]} << 16 | std::uint32_t{rgba[i + 1]} << 8 | rgba[i + 2];
        }
        const Bytes file = bmp.encode();
        Options options;
        options.mode = Mode::cascade;
        options.cascade = c.cascade;
        options.size = Size{c.width, c.height};
        const Result from_pixels =
            convert_sealed(Picture::of_pixels(rgb.data(), c.width, c.height, PixelFormat::rgb), options);
        const Result from_file = convert_sealed(Picture::of_file(file.data(), file.size()), options);
        ASSERT_EQ(from_pixels.outcome, Outcome::converted) << all_text(from_pixels);
        EXPECT_EQ(all_text(from_pixels), all_text(from_file));
        ASSERT_EQ(from_pixels.files.size(), from_file.files.size());
        for (std::size_t i = 0; i < from_file.files.size(); ++i) {
            EXPECT_EQ(from_pixels.files[i].name_suffix, from_file.files[i].name_suffix);
            EXPECT_TRUE(from_pixels.files[i].bytes == from_file.files[i].bytes) << from_file.files[i].name_suffix;
        }
    }
}

TEST(Library, RefusalsAreOutcomesWithTheirMessage) {
    const Bytes rgba = gradient_rgba(320, 200);
    const Picture good = Picture::of_pixels(rgba.data(), 320, 200, PixelFormat::rgba);
    Options odd_size;
    odd_size.size = Size{300, 200};
    Options no_threads;
    no_threads.threads = 0;
    Options bad_tint;
    bad_tint.cascade.grey_tint = 'Q';
    Options shr;
    shr.mode = Mode::shr;
    const Bytes junk{'B', 'M', 1, 2, 3};
    const Bytes not_a_picture{1, 2, 3, 4, 5, 6, 7, 8, 9};
    const struct {
        const char* what;
        Picture picture;
        Options options;
        Outcome outcome;
        std::string last_message;
    } cases[] = {
        {"size", good, odd_size, Outcome::invalid_argument, "The size must be 320x200, 320x400, 640x200 or 640x400\n"},
        {"threads", good, no_threads, Outcome::invalid_argument, "The thread count must be at least 1\n"},
        {"tint", good, bad_tint, Outcome::invalid_argument, "The grey tint must be R, G, B, C, M, Y, W or none\n"},
        {"no pixels",
         Picture::of_pixels(nullptr, 320, 200, PixelFormat::rgb),
         {},
         Outcome::input_error,
         "picture.bmp cannot be read: no pixels, or rows shorter than the width\n"},
        {"too large", Picture::of_pixels(rgba.data(), 20000, 2, PixelFormat::rgba), {}, Outcome::input_error, ""},
        {"short BMP",
         Picture::of_file(junk.data(), junk.size()),
         {},
         Outcome::input_error,
         "picture.bmp Input File error! (or BMP does not exist)\n"},
        {"unknown bytes with a mode", Picture::of_file(not_a_picture.data(), not_a_picture.size()), shr,
         Outcome::input_error, "picture.bmp cannot be read: it is not a PNG, JPEG, GIF or BMP picture\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Result r = convert_sealed(c.picture, c.options);
        EXPECT_EQ(r.outcome, c.outcome);
        EXPECT_TRUE(r.files.empty());
        ASSERT_FALSE(r.messages.empty());
        EXPECT_EQ(r.messages.back().kind, MessageKind::failure);
        if (!c.last_message.empty()) {
            EXPECT_EQ(r.messages.back().text, c.last_message);
        }
    }
}

TEST(Library, CApiConvertsAndReportsItsErrors) {
    tavelin_options* options = tavelin_options_create();
    ASSERT_NE(options, nullptr);
    EXPECT_EQ(tavelin_options_set(options, TAVELIN_OPTION_MODE, 9), TAVELIN_INVALID_ARGUMENT);
    EXPECT_EQ(tavelin_options_set(options, TAVELIN_OPTION_WIDTH, 300), TAVELIN_INVALID_ARGUMENT);
    EXPECT_EQ(tavelin_options_set(options, static_cast<tavelin_option>(999), 1), TAVELIN_INVALID_ARGUMENT);
    EXPECT_EQ(tavelin_options_set(nullptr, TAVELIN_OPTION_MODE, 1), TAVELIN_INVALID_ARGUMENT);
    EXPECT_EQ(tavelin_options_set(options, TAVELIN_OPTION_MODE, TAVELIN_MODE_3200), TAVELIN_OK);
    EXPECT_EQ(tavelin_options_set(options, TAVELIN_OPTION_BACKGROUND, 0x102030), TAVELIN_OK);
    EXPECT_EQ(tavelin_options_set_name_base(options, "photo"), TAVELIN_OK);
    EXPECT_EQ(tavelin_options_set_input_name(options, "photo.png"), TAVELIN_OK);

    const Bytes rgba = gradient_rgba(160, 100);  // fitted to 320 x 200
    tavelin_result* result = nullptr;
    tavelin::arm_every_file_fault();
    ASSERT_EQ(tavelin_convert_pixels(options, rgba.data(), 160, 100, 0, TAVELIN_PIXELS_RGBA, &result), TAVELIN_OK);
    tavelin::disarm_file_faults();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(tavelin_result_error(result), TAVELIN_OK);
    ASSERT_EQ(tavelin_result_file_count(result), 1u);
    EXPECT_EQ(tavelin_result_file_kind(result, 0), TAVELIN_FILE_3200);
    EXPECT_EQ(tavelin_result_file_prodos_type(result, 0), 0xC1);
    EXPECT_EQ(tavelin_result_file_prodos_aux(result, 0), 2);
    size_t size = 0;
    EXPECT_NE(tavelin_result_file_bytes(result, 0, &size), nullptr);
    EXPECT_EQ(size, 38400u);
    EXPECT_EQ(tavelin_result_file_bytes(result, 1, &size), nullptr);
    EXPECT_EQ(size, 0u);
    const size_t messages = tavelin_result_message_count(result);
    ASSERT_EQ(messages, 2u);
    EXPECT_EQ(std::string(tavelin_result_message_text(result, 0)),
              std::string("Optimised Mode3200 photo") + tavelin_result_file_suffix(result, 0) + " created.\n");
    EXPECT_EQ(tavelin_result_message_kind(result, 1), TAVELIN_MESSAGE_SUCCESS);
    EXPECT_STREQ(tavelin_result_message_text(result, 1), "photo.png successfully processed.\n");
    EXPECT_EQ(tavelin_result_message_text(result, 2), nullptr);
    tavelin_result_destroy(result);

    result = nullptr;
    EXPECT_EQ(tavelin_convert_pixels(options, rgba.data(), 160, 100, 0, static_cast<tavelin_pixel_format>(7), &result),
              TAVELIN_INVALID_ARGUMENT);
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(tavelin_convert_file(options, nullptr, 0, &result), TAVELIN_INVALID_ARGUMENT);
    const std::uint8_t bmp_start[] = {'B', 'M', 0, 0};
    tavelin_options_set(options, TAVELIN_OPTION_MODE, TAVELIN_MODE_CASCADE);
    EXPECT_EQ(tavelin_convert_file(options, bmp_start, sizeof bmp_start, &result), TAVELIN_INPUT_ERROR);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(tavelin_result_message_kind(result, tavelin_result_message_count(result) - 1), TAVELIN_MESSAGE_FAILURE);
    EXPECT_EQ(tavelin_result_file_count(result), 0u);
    tavelin_result_destroy(result);
    tavelin_options_destroy(options);
    EXPECT_EQ(tavelin_api_version(), TAVELIN_API_VERSION);
}

// What a C caller's callbacks see: each file's handle, its bytes, whether it
// stays, and that every handle comes back once.
struct CFiles {
    struct Held {
        std::string suffix;
        Bytes bytes;
        bool finished = false, discarded = false, released = false;
    };
    std::vector<Held> files;
    std::string text;
    const char* refused = "";  // the suffix of the file refused as it is finished

    static void message(void* user, tavelin_message_kind, const char* text) {
        static_cast<CFiles*>(user)->text += text;
    }
    static void* open(void* user, tavelin_file_kind, const char* suffix, int, int) {
        auto* self = static_cast<CFiles*>(user);
        self->files.push_back({suffix, {}});
        return reinterpret_cast<void*>(self->files.size());  // 1-based index
    }
    static Held& at(void* user, void* file) {
        return static_cast<CFiles*>(user)->files.at(reinterpret_cast<std::size_t>(file) - 1);
    }
    static int write(void* user, void* file, const std::uint8_t* bytes, size_t size) {
        Held& held = at(user, file);
        held.bytes.insert(held.bytes.end(), bytes, bytes + size);
        return 1;
    }
    static int finish(void* user, void* file) {
        Held& held = at(user, file);
        held.finished = true;
        return held.suffix == static_cast<CFiles*>(user)->refused ? 0 : 1;
    }
    static void discard(void* user, void* file) { at(user, file).discarded = true; }
    static void release(void* user, void* file) { EXPECT_FALSE(std::exchange(at(user, file).released, true)); }

    tavelin_sink sink() { return {this, message, open, write, finish, discard, release}; }
};

TEST(Library, CApiHandsFilesToCallbacksAndTakesTheirRefusal) {
    tavelin_options* options = tavelin_options_create();
    ASSERT_NE(options, nullptr);
    tavelin_options_set(options, TAVELIN_OPTION_MODE, TAVELIN_MODE_CASCADE);
    const Bytes rgba = gradient_rgba(320, 200);  // 3200 colours and their preview, then the grey screen
    tavelin_result* result = nullptr;
    ASSERT_EQ(tavelin_convert_pixels(options, rgba.data(), 320, 200, 0, TAVELIN_PIXELS_RGBA, &result), TAVELIN_OK);

    CFiles kept;
    tavelin_sink sink = kept.sink();
    tavelin::arm_every_file_fault();
    EXPECT_EQ(tavelin_convert_pixels_to_sink(options, rgba.data(), 320, 200, 0, TAVELIN_PIXELS_RGBA, &sink),
              TAVELIN_OK);
    tavelin::disarm_file_faults();
    std::string text;
    for (size_t i = 0; i < tavelin_result_message_count(result); ++i) text += tavelin_result_message_text(result, i);
    EXPECT_EQ(kept.text, text);
    // The reduction begins the temporary 256-colour picture and gives up:
    // that file is taken back; the others stay, whole.
    std::vector<CFiles::Held> stayed;
    for (const CFiles::Held& held : kept.files) {
        EXPECT_TRUE(held.released) << held.suffix;
        EXPECT_EQ(held.discarded, held.suffix == ".256") << held.suffix;
        if (held.discarded) continue;
        EXPECT_TRUE(held.finished) << held.suffix;
        stayed.push_back(held);
    }
    ASSERT_EQ(stayed.size(), tavelin_result_file_count(result));
    for (size_t i = 0; i < stayed.size(); ++i) {
        size_t size = 0;
        const std::uint8_t* bytes = tavelin_result_file_bytes(result, i, &size);
        EXPECT_EQ(stayed[i].suffix, tavelin_result_file_suffix(result, i));
        EXPECT_EQ(stayed[i].bytes, Bytes(bytes, bytes + size));
    }

    CFiles refusing;
    refusing.refused = tavelin_result_file_suffix(result, 1);
    sink = refusing.sink();
    EXPECT_EQ(tavelin_convert_pixels_to_sink(options, rgba.data(), 320, 200, 0, TAVELIN_PIXELS_RGBA, &sink),
              TAVELIN_OUTPUT_ERROR);
    EXPECT_NE(refusing.text.find("picture.bmp Output File error!\n"), std::string::npos) << refusing.text;
    for (const CFiles::Held& held : refusing.files) {
        EXPECT_TRUE(held.released) << held.suffix;
        EXPECT_TRUE(held.discarded || held.finished) << held.suffix;
    }

    sink.release = nullptr;
    EXPECT_EQ(tavelin_convert_pixels_to_sink(options, rgba.data(), 320, 200, 0, TAVELIN_PIXELS_RGBA, &sink),
              TAVELIN_INVALID_ARGUMENT);
    EXPECT_EQ(tavelin_convert_file_to_sink(options, nullptr, 0, &sink), TAVELIN_INVALID_ARGUMENT);
    tavelin_result_destroy(result);
    tavelin_options_destroy(options);
}

}  // namespace
