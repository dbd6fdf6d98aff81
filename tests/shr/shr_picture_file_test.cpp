/*
 * Builds picture files in memory, decodes them and checks pixels, sizes and the message of each
 * refusal. Files go through decode_picture_bytes, which takes the bytes and a name, or straight to
 * the decoder of one format. The PictureFile tests cover the steps around decoding: finding the
 * kind, grouping file names into pairs and joining two decoded pictures. The helpers keep colours
 * simple enough to work out the expected pixels by hand.
 */
#include "shr/shr_picture_file.h"

#include <gtest/gtest.h>

#include "core/messages.h"
#include "core/screen_layout.h"
#include "read/reader_limits.h"
#include "shr/bmp_picture.h"
#include "shr/packbytes.h"
#include "shr/packed_picture.h"
#include "tests/support/picture_files.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

namespace {

std::uint32_t shown(const RgbPicture& p, int x, int y) { return rgb_at(p.rgb, p.width, x, y); }

// A screen with some colours and pixels set, so decodes can be compared.
Bytes patterned_screen() {
    Bytes screen = blank_screen();
    // Slot n gets the grey n, n, n: slot 10 is 10 x 0x111 = 0xAAA. Sixteen different greys make a
    // wrong slot show as a wrong colour.
    for (int slot = 0; slot < 16; ++slot) set_screen_color(screen, 2, slot, static_cast<std::uint16_t>(slot * 0x111));
    for (std::size_t y = 0; y < screen_lines; ++y) screen[scb_offset + y] = 2;
    for (std::size_t i = 0; i < screen_pixel_bytes; i += 7) screen[i] = static_cast<std::uint8_t>(i / 7);
    return screen;
}

// A colour is a 16-bit word, low byte first: red in the low nibble of the high byte, green and
// blue in the low byte. Slot 1 sits at offset 2 and reads 0x0FFF; the other slots stay black.
Bytes white_table() {
    Bytes table(palette_bytes, 0);
    table[2] = 0xFF;  // slot 1 white
    table[3] = 0x0F;
    return table;
}

}  // namespace

TEST(PackBytes, EveryKindOfRunAndBothFaults) {
    struct Case {
        Bytes packed;
        Bytes expected;
    };
    // The top two bits of a flag byte pick the kind of run, the low six hold the count less one.
    // 0x43 is kind 1 with 3 + 1 = 4 copies; 0xC1 is kind 3 with 1 + 1 = 2 groups of four.
    const std::vector<Case> cases = {
        {{0x02, 1, 2, 3}, {1, 2, 3}},                    // three bytes as they stand
        {{0x43, 9}, {9, 9, 9, 9}},                       // one byte four times
        {{0x81, 1, 2, 3, 4}, {1, 2, 3, 4, 1, 2, 3, 4}},  // four bytes twice
        {{0xC1, 7}, {7, 7, 7, 7, 7, 7, 7, 7}},           // one byte 4 x 2 times
        {{0x00, 5, 0x40, 6}, {5, 6}},
    };
    for (const Case& c : cases) {
        // No expected byte is 0xEE, so a byte the unpacker leaves unwritten fails the comparison.
        Bytes out(c.expected.size(), 0xEE);
        const UnpackResult r = unpack_bytes(c.packed, out);
        EXPECT_EQ(r.status, UnpackStatus::ok);
        EXPECT_EQ(r.produced, c.expected.size());
        EXPECT_EQ(out, c.expected);
    }
    // The first two streams ask for four bytes and hold fewer; eight bytes of room rule out an
    // overflow there.
    Bytes out(8, 0);
    EXPECT_EQ(unpack_bytes(Bytes{0x03, 1, 2}, out).status, UnpackStatus::past_end);
    EXPECT_EQ(unpack_bytes(Bytes{0x80, 1, 2, 3}, out).status, UnpackStatus::past_end);
    EXPECT_EQ(unpack_bytes(Bytes{0xC2, 1}, out).status, UnpackStatus::overflow);  // 12 bytes into 8
}

TEST(PackedScreen, DecodesAsTheScreenItPacks) {
    const Bytes screen = patterned_screen();
    const Decoded<RgbPicture> decoded = decode_picture_bytes(pack_bytes(screen), "pic");
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.picture.rgb, decode_screen(screen)->rgb);
}

TEST(PackedScreen, CutOrWrongSizedStreamsAreRefused) {
    Bytes packed = pack_bytes(patterned_screen());
    // A run has at least one data byte after its flag, so dropping the last byte leaves the last
    // run incomplete.
    Bytes cut(packed.begin(), packed.end() - 1);
    EXPECT_EQ(decode_packed_screen(cut).error, msg::packed_runs_past_end);
    Bytes longer = packed;
    longer.insert(longer.end(), {0x40, 0});  // one byte more than a screen
    EXPECT_EQ(decode_packed_screen(longer).error, msg::packed_wrong_size);
    EXPECT_EQ(decode_packed_screen(pack_bytes(Bytes(1000, 0))).error, msg::packed_wrong_size);
}

TEST(BlockPicture, MainBlockLinesWithTheirOwnModesAndTables) {
    Bytes second_table(palette_bytes, 0);
    second_table[0] = 0xF0;  // slot 0 green
    // In 320 mode the high nibble is the left pixel, so 0x10 is slot 1, then slot 0. In 640 mode a
    // byte holds four two-bit values, to which the column modulo 4 adds 8, 12, 0 or 4: values 0,
    // 0, 1, 0 give slots 8, 12, 1 and 4.
    const std::vector<BlockLine> lines = {
        {0x00, Bytes(160, 0x10)},                   // 320 mode: white, black pairs
        {0x01, Bytes(160, 0x00)},                   // table 1: green
        {scb_640_mode, Bytes(160, 0b00'00'01'00)},  // 640 mode: slots 8, 12, 1, 4
    };
    const Bytes file = block_picture(0, 320, {white_table(), second_table}, lines);
    ASSERT_TRUE(looks_like_block_list(file));
    const Decoded<RgbPicture> decoded = decode_picture_bytes(file, "PIC");
    ASSERT_TRUE(decoded.ok()) << decoded.error;
    EXPECT_EQ(decoded.picture.width, 640);  // one 640-mode line widens the picture
    EXPECT_EQ(decoded.picture.height, 3);
    EXPECT_EQ(shown(decoded.picture, 0, 0), 0xFFFFFFu);
    // A 320-mode pixel fills two columns of the widened picture: pixel 0 takes columns 0 and 1,
    // pixel 1 starts at column 2.
    EXPECT_EQ(shown(decoded.picture, 1, 0), 0xFFFFFFu);
    EXPECT_EQ(shown(decoded.picture, 2, 0), 0u);
    EXPECT_EQ(shown(decoded.picture, 5, 1), 0x00FF00u);
    EXPECT_EQ(shown(decoded.picture, 0, 2), 0u);  // slot 8 of the white table is black
    EXPECT_EQ(shown(decoded.picture, 2, 2), 0xFFFFFFu);
    EXPECT_EQ(shown(decoded.picture, 3, 2), 0u);
}

TEST(BlockPicture, DamageIsNamed) {
    const std::vector<BlockLine> line = {{0x00, Bytes(160, 0x11)}};
    const Bytes good = block_picture(0, 320, {white_table()}, line);
    ASSERT_TRUE(decode_apf_picture(good).ok());

    Bytes cut(good.begin(), good.end() - 1);  // the MAIN block claims a byte the file lacks
    EXPECT_EQ(decode_apf_picture(cut).error, msg::apf_no_main);

    // A 320-mode line holds two pixels a byte, so 320 pixels take 160 bytes and the 161st has no
    // place.
    const Bytes overflowing = block_picture(0, 320, {white_table()}, {{0x00, Bytes(161, 0x11)}});
    EXPECT_EQ(decode_apf_picture(overflowing).error, msg::apf_line_damaged);

    // The line asks for table 3 while the file carries table 0 alone.
    const Bytes no_table = block_picture(0, 320, {white_table()}, {{0x03, Bytes(160, 0)}});
    EXPECT_EQ(decode_apf_picture(no_table).error, msg::apf_palette_missing);

    const Bytes no_lines = block_picture(0, 320, {white_table()}, {});
    EXPECT_EQ(decode_apf_picture(no_lines).error, msg::apf_main_damaged);

    // The directory promises more packed bytes than the block holds.
    Bytes short_line = good;
    // Counts back from the end: the file closes with this line's packed bytes, and the four bytes
    // before them are its directory entry, which starts with the length. Another line or block
    // behind it would move the spot.
    const std::size_t directory = short_line.size() - pack_bytes(Bytes(160, 0x11)).size() - 4;
    short_line[directory] = 0xFF;
    EXPECT_EQ(decode_apf_picture(short_line).error, msg::apf_line_damaged);
}

TEST(BmpPicture, PreviewLevelsAndTheTemporaryTable) {
    BmpImage dib(2, 2, 24);
    dib.at(0, 0) = 0xF08010;  // levels 15, 8, 1 times 16
    dib.at(1, 1) = 0x0000F0;
    const Decoded<RgbPicture> preview = decode_picture_bytes(dib.encode(), "x.dib");
    ASSERT_TRUE(preview.ok());
    // A level n comes back as n x 17, so 15, 8 and 1 give 255, 136 and 17, which is 0xFF8811.
    EXPECT_EQ(shown(preview.picture, 0, 0), 0xFF8811u);
    EXPECT_EQ(shown(preview.picture, 1, 1), 0x0000FFu);

    BmpImage temp(3, 1, 8);
    temp.palette = {0x123456, 0xABCDEF};
    temp.pixels = {1, 0, 1};
    const Decoded<RgbPicture> table = decode_picture_bytes(temp.encode(), "x.256");
    ASSERT_TRUE(table.ok());
    EXPECT_EQ(shown(table.picture, 0, 0), 0xABCDEFu);
    EXPECT_EQ(shown(table.picture, 1, 0), 0x123456u);

    Bytes cut = dib.encode();
    // Two 24-bit pixels take 6 bytes and 2 of padding, so a cut of 3 loses one pixel byte.
    cut.resize(cut.size() - 3);  // into the last row's pixels (its padding alone is not needed)
    EXPECT_EQ(decode_picture_bytes(cut, "x.dib").error, msg::bmp_rows_cut);
    BmpImage mono(8, 1, 1);
    EXPECT_EQ(decode_picture_bytes(mono.encode(), "x.dib").error, msg::bmp_not_preview);
}

// The BMP files read back keep the limits of every picture reader
// (read/reader_limits.h), not a smaller limit of their own.
TEST(BmpPicture, SidesUpToTheReadersLimitAreShown) {
    BmpImage wide(5000, 1, 24);
    wide.at(4999, 0) = 0xF0F0F0;
    const Decoded<RgbPicture> shown_wide = decode_picture_bytes(wide.encode(), "x.dib");
    ASSERT_TRUE(shown_wide.ok());
    EXPECT_EQ(shown(shown_wide.picture, 4999, 0), 0xFFFFFFu);

    // Only the width field at offset 18 is changed, low byte first, so no huge picture is built.
    // The file still holds the data of one pixel, yet the answer must be bmp_not_preview and not
    // bmp_rows_cut: the size is judged before the rows.
    Bytes too_wide = BmpImage(1, 1, 24).encode();
    const auto beyond = static_cast<std::uint32_t>(max_picture_side + 1);
    for (int i = 0; i < 4; ++i)
        too_wide[18 + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(beyond >> (8 * i));
    EXPECT_EQ(decode_picture_bytes(too_wide, "x.dib").error, msg::bmp_not_preview);
}

TEST(PictureFile, KindComesFromContentFirstAndNameSecond) {
    EXPECT_EQ(kind_by_name("dir/a.SHR#C10000"), PictureKind::screen);
    EXPECT_EQ(kind_by_name("a.SH3#c10002"), PictureKind::mode3200);
    EXPECT_EQ(kind_by_name("PAINTING#C00001"), PictureKind::packed_screen);
    EXPECT_EQ(kind_by_name("PAINTING#C00002"), PictureKind::block_picture);
    EXPECT_EQ(kind_by_name("a.4hb"), PictureKind::screen);
    EXPECT_EQ(kind_by_name("a.dib"), PictureKind::bmp);
    EXPECT_EQ(kind_by_name("a.txt"), PictureKind::unknown);

    // A 32768-byte file is a screen whatever its name says.
    EXPECT_TRUE(decode_picture_bytes(blank_screen(), "x.SH3").ok());
    // A short file takes the message its name announces.
    const struct {
        const char* name;
        std::string_view problem;
    } refusals[] = {
        {"a.SHR#C10000", msg::picture_screen_size},
        {"a.VO3", msg::picture_3200_size},
        {"a#C00001", msg::packed_wrong_size},
        {"a#C00002", msg::apf_no_main},
        {"a.dib", msg::bmp_not_preview},
        {"a.txt", msg::picture_unknown_kind},
    };
    // Each pair 0xC0 0xC0 is a complete run of four bytes, so 50 pairs make 200 bytes: the packed
    // case fails on its size and not on a cut run.
    const Bytes short_file(100, 0xC0);  // 0xC0 0xC0 ... unpacks to too few bytes
    for (const auto& r : refusals) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(decode_picture_bytes(short_file, r.name).error, r.problem);
    }
}

TEST(PictureFile, PartnersJoinAsTheConverterNamesThem) {
    const std::vector<std::string> paths = {"p.SHR#C10000", "p.SH2#C10000", "p.VOC#C10000", "p.VOX#C10000", "q.4HB",
                                            "q.4HT",        "r.SH3#C10002", "r.VO3#C10002", "s.VOX"};
    const auto groups = group_file_names(paths);
    ASSERT_EQ(groups.size(), 6u);
    const auto files = [](const api::FileGroup& g) {
        return g.join == api::Join::single ? std::vector<std::size_t>{g.first}
                                           : std::vector<std::size_t>{g.first, g.second};
    };
    // p.SHR stays alone because p.VOX goes to p.VOC; the last check shows a .SHR taking the .VOX
    // when there is no .VOC.
    EXPECT_EQ(files(groups[0]), std::vector<std::size_t>{0});
    EXPECT_EQ(files(groups[2]), (std::vector<std::size_t>{2, 3}));
    EXPECT_EQ(groups[2].join, api::Join::fields);
    EXPECT_EQ(groups[2].caption, "p.VOC+VOX");
    // The pair is listed as 4HB, 4HT but comes back with index 5 first: in a halves join the first
    // file gives the upper rows.
    EXPECT_EQ(files(groups[3]), (std::vector<std::size_t>{5, 4}));
    EXPECT_EQ(groups[3].join, api::Join::halves);
    EXPECT_EQ(files(groups[4]), (std::vector<std::size_t>{6, 7}));
    EXPECT_EQ(files(groups[5]), std::vector<std::size_t>{8});

    const auto shr_pair = group_file_names({"t.VOX", "t.SHR"});
    ASSERT_EQ(shr_pair.size(), 1u);
    EXPECT_EQ(files(shr_pair[0]), (std::vector<std::size_t>{1, 0}));
}

TEST(PictureFile, GroupsDecodeToOnePicture) {
    Bytes top = blank_screen(), bottom = blank_screen();
    // Only slot 0 differs between the two blank screens, so the bottom half turns white while the
    // top stays black.
    set_screen_color(bottom, 0, 0, 0x0FFF);
    const auto decoded = [](const Bytes& file) {
        Decoded<RgbPicture> d = decode_picture_bytes(file, "x");
        EXPECT_TRUE(d.ok()) << d.error;
        return d.picture;
    };
    const auto join = [&](api::Join how, const Bytes& first, const Bytes& second) {
        return join_pictures(how, {decoded(first), decoded(second)}, "first");
    };
    const Decoded<RgbPicture> joined = join(api::Join::halves, top, bottom);
    ASSERT_TRUE(joined.ok()) << joined.error;
    EXPECT_EQ(joined.picture.height, 400);
    EXPECT_EQ(shown(joined.picture, 0, 199), 0u);
    EXPECT_EQ(shown(joined.picture, 0, 200), 0xFFFFFFu);

    EXPECT_TRUE(join(api::Join::fields, top, blank_3200()).ok());  // a screen field beside a 3200-colour one
    // Two lines make a picture 2 high, which cannot pair with a field of 200 lines.
    const Bytes three = block_picture(0, 320, {white_table()}, {{0, Bytes(160, 0)}, {0, Bytes(160, 0)}});
    EXPECT_EQ(join(api::Join::fields, top, three).error, format_message(msg::pair_size_mismatch, "first"));
    Bytes wide = blank_screen();
    wide[scb_offset] = scb_640_mode;
    EXPECT_TRUE(join(api::Join::fields, wide, blank_3200()).ok());  // 640 beside 320: the 320 field doubles
}

}  // namespace tavelin::test
