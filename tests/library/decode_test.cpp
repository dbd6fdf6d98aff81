// Decoding on its own: the machine's files back into the pixels it shows,
// from bytes in memory, with every file call of the process refused (as the
// conversion tests do), so a decode that touched the file system would fail.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tavelin/tavelin.h"
#include "tavelin/tavelin.hpp"
#include "tests/library/file_calls.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/file_fault_plan.h"

namespace {

using namespace tavelin::api;
using Bytes = std::vector<std::uint8_t>;

// Eight colours of full levels in blocks, which a screen of 16 palettes (and
// a 3200-colour file) shows exactly.
Bytes blocks_rgba(int width, int height, int shift) {
    Bytes rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int c = (x / 40 + y / 50 + shift) % 8;
            rgba.insert(rgba.end(),
                        {static_cast<std::uint8_t>(c & 1 ? 255 : 0), static_cast<std::uint8_t>(c & 2 ? 255 : 0),
                         static_cast<std::uint8_t>(c & 4 ? 255 : 0), 255});
        }
    return rgba;
}

Result convert_blocks(const Bytes& rgba, int width, int height, Mode mode, Format format) {
    Options options;
    options.mode = mode;
    options.format = format;
    options.size = Size{width, height};
    return convert(Picture::of_pixels(rgba.data(), width, height, PixelFormat::rgba), options);
}

ShownFile shown(const std::string& name, const Bytes& bytes) { return {name, bytes.data(), bytes.size()}; }

// Decodes with every file call refused; fails the test if any was made.
DecodeResult decode_sealed(const ShownPicture& picture, const DecodeOptions& options = {}) {
    tavelin::arm_every_file_fault();
    DecodeResult result;
    {
        const tavelin::test::FileCallWatch watch;
        result = decode(picture, options);
        EXPECT_TRUE(watch.calls().empty()) << "first file call: " << watch.calls().front();
    }
    EXPECT_FALSE(tavelin::file_fault_fired());
    tavelin::disarm_file_faults();
    return result;
}

std::string text_of(const DecodeResult& r) { return r.messages.empty() ? std::string() : r.messages.back().text; }

// A picture converted, its file(s) decoded: the pixels the conversion took,
// for every kind of file a conversion makes and each pair shown as one.
TEST(Decode, ConvertedFilesShowThePictureConverted) {
    struct Case {
        const char* what;
        Mode mode;
        Format format;
        int height;
        Join join;
    };
    const Case cases[] = {
        {"screen", Mode::shr, Format::raw, 200, Join::single},
        {"packed screen", Mode::shr, Format::packed, 200, Join::single},
        {"picture of blocks", Mode::shr, Format::apf, 200, Join::single},
        {"3200-colour file", Mode::mode3200, Format::raw, 200, Join::single},
        {"3200-colour picture of blocks", Mode::mode3200, Format::apf, 200, Join::single},
        {"screen and its odd lines", Mode::shr, Format::raw, 400, Join::fields},
        {"3200-colour file and its odd lines", Mode::mode3200, Format::raw, 400, Join::fields},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes rgba = blocks_rgba(320, c.height, 0);
        const Result r = convert_blocks(rgba, 320, c.height, c.mode, c.format);
        ASSERT_TRUE(r.ok());
        ASSERT_EQ(r.files.size(), c.join == Join::single ? 1u : 2u);
        ShownPicture picture{shown("pic" + r.files[0].name_suffix, r.files[0].bytes), {}, c.join};
        if (c.join != Join::single) picture.second = shown("pic" + r.files[1].name_suffix, r.files[1].bytes);
        const DecodeResult d = decode_sealed(picture);
        ASSERT_TRUE(d.ok()) << text_of(d);
        EXPECT_TRUE(d.messages.empty());
        EXPECT_EQ(d.width, 320);
        EXPECT_EQ(d.height, c.height);
        EXPECT_TRUE(d.rgba == rgba);
    }
    // A picture of blocks under a packed screen's name, as the DOS names call
    // both: shown all the same.
    const Bytes rgba = blocks_rgba(320, 200, 0);
    const Result apf = convert_blocks(rgba, 320, 200, Mode::shr, Format::apf);
    ASSERT_TRUE(apf.ok());
    const DecodeResult named_packed = decode_sealed({shown("pic.PNT", apf.files[0].bytes), {}, Join::single});
    ASSERT_TRUE(named_packed.ok()) << text_of(named_packed);
    EXPECT_TRUE(named_packed.rgba == rgba);
    // Two screens of different pictures as the top and the bottom half.
    const Bytes top = blocks_rgba(320, 200, 0), bottom = blocks_rgba(320, 200, 3);
    const Result t = convert_blocks(top, 320, 200, Mode::shr, Format::raw);
    const Result b = convert_blocks(bottom, 320, 200, Mode::shr, Format::raw);
    ASSERT_TRUE(t.ok() && b.ok());
    const DecodeResult d =
        decode_sealed({shown("pic.4HT", t.files[0].bytes), shown("pic.4HB", b.files[0].bytes), Join::halves});
    ASSERT_TRUE(d.ok()) << text_of(d);
    Bytes both = top;
    both.insert(both.end(), bottom.begin(), bottom.end());
    EXPECT_EQ(d.height, 400);
    EXPECT_TRUE(d.rgba == both);
}

// Scale and the display's shape: the sizes the display gives, each pixel the
// nearest of the picture's.
TEST(Decode, ScaleAndAspectEnlargeByNearestPixel) {
    const Bytes rgba = blocks_rgba(320, 200, 0);
    const Result r = convert_blocks(rgba, 320, 200, Mode::shr, Format::raw);
    ASSERT_TRUE(r.ok());
    const ShownPicture picture{shown("pic.SHR", r.files[0].bytes), {}, Join::single};
    struct Case {
        DecodeOptions options;
        int width, height;
    };
    for (const Case& c : {Case{{3, false}, 960, 600}, Case{{1, true}, 320, 240}, Case{{2, true}, 640, 480}}) {
        const DecodeResult d = decode_sealed(picture, c.options);
        ASSERT_TRUE(d.ok()) << text_of(d);
        ASSERT_EQ(d.width, c.width);
        ASSERT_EQ(d.height, c.height);
        for (const auto& [x, y] :
             {std::pair{0, 0}, std::pair{c.width - 1, c.height - 1}, std::pair{c.width / 3, c.height / 2}}) {
            const std::size_t from =
                (static_cast<std::size_t>(y * 200 / c.height) * 320 + static_cast<std::size_t>(x * 320 / c.width)) * 4;
            const std::size_t to =
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(c.width) + static_cast<std::size_t>(x)) * 4;
            EXPECT_TRUE(std::equal(rgba.begin() + static_cast<std::ptrdiff_t>(from),
                                   rgba.begin() + static_cast<std::ptrdiff_t>(from + 4),
                                   d.rgba.begin() + static_cast<std::ptrdiff_t>(to)))
                << x << "," << y;
        }
    }
}

// Every refusal is an outcome with one failure line naming the file.
TEST(Decode, BadSizesAndBadBytesAreOutcomesNamingTheFile) {
    const Bytes screen(32768, 0);
    const Bytes short_screen(1000, 0);
    const Bytes noise = [] {
        Bytes b(3000);
        for (std::size_t i = 0; i < b.size(); ++i) b[i] = static_cast<std::uint8_t>(i * 37 + 11);
        return b;
    }();
    // Repeats of zero for far more than a screen: the packed stream runs past 32768 bytes.
    const Bytes overlong_packed(400, 0xFF);
    tavelin::test::BmpImage dib_image(4, 2, 24);
    Bytes cut_dib = dib_image.encode();
    cut_dib.resize(cut_dib.size() - 8);
    const Bytes wide_dib = tavelin::test::BmpImage(2000, 1, 24).encode();
    const Bytes tall_dib = tavelin::test::BmpImage(320, 400, 24).encode();
    struct Case {
        const char* what;
        ShownPicture picture;
        DecodeOptions options;
        DecodeOutcome outcome;
        std::string line;
    };
    const Case cases[] = {
        {"screen cut short",
         {shown("a.SHR", short_screen), {}, Join::single},
         {},
         DecodeOutcome::wrong_size,
         "a.SHR is not a screen file: expected exactly 32768 bytes\n"},
        {"3200-colour file cut short",
         {shown("a.SH3#C10002", short_screen), {}, Join::single},
         {},
         DecodeOutcome::wrong_size,
         "a.SH3#C10002 is not a 3200-colour file: expected exactly 38400 bytes\n"},
        {"no kind at all",
         {shown("noise.bin", noise), {}, Join::single},
         {},
         DecodeOutcome::unknown_kind,
         "noise.bin is not a picture tavelin-view can show"},
        {"packed screen unpacking too far",
         {shown("a.PNT", overlong_packed), {}, Join::single},
         {},
         DecodeOutcome::damaged,
         "a.PNT is a damaged packed screen"},
        {"BMP rows cut",
         {shown("a.dib", cut_dib), {}, Join::single},
         {},
         DecodeOutcome::damaged,
         "a.dib is a damaged BMP: its pixel rows run past the end of the file\n"},
        {"pair of fields of different heights",
         {shown("a.SHR", screen), shown("a.VOX", tall_dib), Join::fields},
         {},
         DecodeOutcome::pair_mismatch,
         "a.SHR and its partner cannot make one picture: their sizes do not match\n"},
        {"second of a pair broken",
         {shown("a.SHR", screen), shown("a.VOX", short_screen), Join::fields},
         {},
         DecodeOutcome::wrong_size,
         "a.VOX is not a screen file"},
        {"too wide at this scale",
         {shown("w.dib", wide_dib), {}, Join::single},
         {16, false},
         DecodeOutcome::too_large,
         "w.dib would be too large to show at this scale\n"},
        {"scale 0",
         {shown("a.SHR", screen), {}, Join::single},
         {0, false},
         DecodeOutcome::invalid_argument,
         "The scale must be from 1 to 16\n"},
        {"scale 17",
         {shown("a.SHR", screen), {}, Join::single},
         {17, false},
         DecodeOutcome::invalid_argument,
         "The scale must be from 1 to 16\n"},
        {"size without bytes",
         {ShownFile{"a.SHR", nullptr, 32768}, {}, Join::single},
         {},
         DecodeOutcome::invalid_argument,
         "a.SHR: no bytes were given to decode\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const DecodeResult d = decode_sealed(c.picture, c.options);
        EXPECT_EQ(d.outcome, c.outcome) << text_of(d);
        ASSERT_EQ(d.messages.size(), 1u);
        EXPECT_EQ(d.messages[0].kind, MessageKind::failure);
        EXPECT_EQ(d.messages[0].text.substr(0, c.line.size()), c.line);
        EXPECT_EQ(d.width, 0);
        EXPECT_TRUE(d.rgba.empty());
    }
    // The same wide picture fits at its own scale.
    EXPECT_TRUE(decode_sealed({shown("w.dib", wide_dib), {}, Join::single}).ok());
}

TEST(Decode, CApiDecodesAndReportsItsErrors) {
    const Bytes rgba = blocks_rgba(320, 400, 0);
    const Result r = convert_blocks(rgba, 320, 400, Mode::shr, Format::raw);
    ASSERT_TRUE(r.ok() && r.files.size() == 2);
    tavelin::arm_every_file_fault();
    tavelin_decoded* d = nullptr;
    ASSERT_EQ(tavelin_decode_pair(TAVELIN_JOIN_FIELDS, "p.SHR", r.files[0].bytes.data(), r.files[0].bytes.size(),
                                  "p.VOX", r.files[1].bytes.data(), r.files[1].bytes.size(), 1, 0, &d),
              TAVELIN_OK);
    EXPECT_EQ(tavelin_decoded_error(d), TAVELIN_OK);
    EXPECT_EQ(tavelin_decoded_width(d), 320);
    EXPECT_EQ(tavelin_decoded_height(d), 400);
    size_t size = 0;
    const uint8_t* pixels = tavelin_decoded_pixels(d, &size);
    ASSERT_EQ(size, rgba.size());
    EXPECT_TRUE(Bytes(pixels, pixels + size) == rgba);
    EXPECT_EQ(tavelin_decoded_message_count(d), 0u);
    tavelin_decoded_destroy(d);

    const Bytes short_screen(1000, 0);
    ASSERT_EQ(tavelin_decode_file("s.SHR", short_screen.data(), short_screen.size(), 2, 1, &d), TAVELIN_WRONG_SIZE);
    ASSERT_EQ(tavelin_decoded_message_count(d), 1u);
    EXPECT_EQ(tavelin_decoded_message_kind(d, 0), TAVELIN_MESSAGE_FAILURE);
    EXPECT_STREQ(tavelin_decoded_message_text(d, 0), "s.SHR is not a screen file: expected exactly 32768 bytes\n");
    EXPECT_EQ(tavelin_decoded_message_text(d, 1), nullptr);
    EXPECT_EQ(tavelin_decoded_pixels(d, &size), nullptr);
    EXPECT_EQ(size, 0u);
    tavelin_decoded_destroy(d);

    EXPECT_EQ(tavelin_decode_file("s.SHR", short_screen.data(), short_screen.size(), 1, 2, &d),
              TAVELIN_INVALID_ARGUMENT);
    EXPECT_EQ(d, nullptr);
    EXPECT_EQ(tavelin_decode_file(nullptr, short_screen.data(), short_screen.size(), 1, 0, &d),
              TAVELIN_INVALID_ARGUMENT);
    EXPECT_EQ(tavelin_decode_pair(static_cast<tavelin_join>(3), "a", nullptr, 0, "b", nullptr, 0, 1, 0, &d),
              TAVELIN_INVALID_ARGUMENT);
    EXPECT_EQ(tavelin_decode_file("s.SHR", short_screen.data(), short_screen.size(), 1, 0, nullptr),
              TAVELIN_INVALID_ARGUMENT);
    EXPECT_EQ(tavelin_decoded_error(nullptr), TAVELIN_INVALID_ARGUMENT);
    EXPECT_STREQ(tavelin_error_text(TAVELIN_PAIR_MISMATCH), "the two files cannot make one picture");
    EXPECT_FALSE(tavelin::file_fault_fired());
    tavelin::disarm_file_faults();
}

// The files of runs, shuffled with others, grouped by name: pairs in the
// join's order whatever order the names come in, the rest alone.
TEST(GroupFiles, PairsTheFilesOfARunByTheirNames) {
    const std::vector<std::string> names = {"t.VOX", "x.dib",        "t.SHR",        "q.4HB",        "q.4HT",
                                            "r.VO3", "p.VOC#C10000", "p.VOX#C10000", "p.SHR#C10000", "r.SH3",
                                            "s.VOX", "x.256",        "z.PNT"};
    struct Group {
        Join join;
        std::size_t first, second;
        std::string caption;
        bool bmp;
    };
    // In the order of each group's first file (t.SHR comes after x.dib).
    const std::vector<Group> want = {
        {Join::single, 1, 1, "x.dib", true},      {Join::fields, 2, 0, "t.SHR+VOX", false},
        {Join::halves, 4, 3, "q.4HT+4HB", false}, {Join::fields, 6, 7, "p.VOC+VOX", false},
        {Join::single, 8, 8, "p.SHR", false},     {Join::fields, 9, 5, "r.SH3+VO3", false},
        {Join::single, 10, 10, "s.VOX", false},   {Join::single, 11, 11, "x.256", true},
        {Join::single, 12, 12, "z.PNT", false},
    };
    tavelin::arm_every_file_fault();
    const tavelin::test::FileCallWatch watch;
    const std::vector<FileGroup> groups = group_files(names);
    EXPECT_TRUE(watch.calls().empty());
    tavelin::disarm_file_faults();
    ASSERT_EQ(groups.size(), want.size());
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].caption);
        EXPECT_EQ(groups[i].join, want[i].join);
        EXPECT_EQ(groups[i].first, want[i].first);
        EXPECT_EQ(groups[i].second, want[i].second);
        EXPECT_EQ(groups[i].caption, want[i].caption);
        EXPECT_EQ(groups[i].bmp, want[i].bmp);
    }
    EXPECT_TRUE(group_files({}).empty());
}

TEST(GroupFiles, CApiGroupsAndRefusesWhatIsNotThere) {
    const char* names[] = {"a/pic.VOX", "a/pic.SHR", "b/pic.SHR", "b/pic.VOX", "pic.dib"};
    tavelin_groups* groups = nullptr;
    ASSERT_EQ(tavelin_group_files(names, 5, &groups), TAVELIN_OK);
    ASSERT_EQ(tavelin_groups_count(groups), 3u);
    tavelin_join join = TAVELIN_JOIN_SINGLE;
    size_t first = 9, second = 9;
    ASSERT_EQ(tavelin_groups_files(groups, 0, &join, &first, &second), TAVELIN_OK);
    EXPECT_EQ(join, TAVELIN_JOIN_FIELDS);
    EXPECT_EQ(first, 1u);
    EXPECT_EQ(second, 0u);
    EXPECT_STREQ(tavelin_groups_caption(groups, 0), "a/pic.SHR+VOX");
    EXPECT_STREQ(tavelin_groups_caption(groups, 1), "b/pic.SHR+VOX");
    EXPECT_EQ(tavelin_groups_bmp(groups, 1), 0);
    EXPECT_EQ(tavelin_groups_bmp(groups, 2), 1);
    EXPECT_EQ(tavelin_groups_files(groups, 3, &join, &first, &second), TAVELIN_INVALID_ARGUMENT);
    EXPECT_EQ(tavelin_groups_caption(groups, 3), nullptr);
    EXPECT_EQ(tavelin_groups_files(groups, 2, nullptr, nullptr, nullptr), TAVELIN_OK);
    tavelin_groups_destroy(groups);

    const char* with_null[] = {"a.SHR", nullptr};
    groups = nullptr;
    EXPECT_EQ(tavelin_group_files(with_null, 2, &groups), TAVELIN_INVALID_ARGUMENT);
    EXPECT_EQ(groups, nullptr);
    EXPECT_EQ(tavelin_group_files(nullptr, 1, &groups), TAVELIN_INVALID_ARGUMENT);
    EXPECT_EQ(tavelin_group_files(names, 5, nullptr), TAVELIN_INVALID_ARGUMENT);
    ASSERT_EQ(tavelin_group_files(nullptr, 0, &groups), TAVELIN_OK);
    EXPECT_EQ(tavelin_groups_count(groups), 0u);
    tavelin_groups_destroy(groups);
    EXPECT_EQ(tavelin_groups_count(nullptr), 0u);
}

}  // namespace
