// Reading the headers, colour table and pixel rows of input pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "core/byte_order.h"
#include "read/bmp24_encoder.h"
#include "read/bmp_reader.h"
#include "read/input_file.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

namespace {

// A 16-colour picture whose pixel (x, y) is (x + 3 * y) % 16 and whose table
// entry i is 0xRRGGBB = i * 0x010203 + 0x102030.
BmpImage sixteen_color_picture(int width = 320, int height = 200) {
    BmpImage img(width, height, 4);
    // No channel carries into the next: entry 5 is 0x050A0F + 0x102030 = 0x152A3F and entry 15 is
    // 0x1F3E5D. All 16 colours therefore differ, and an entry read from the wrong place shows.
    for (std::uint32_t i = 0; i < 16; ++i) img.palette.push_back(i * 0x010203u + 0x102030u);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) img.at(x, y) = static_cast<std::uint32_t>((x + 3 * y) % 16);
    return img;
}

// Picture line y as the 4-bit row bytes of the file.
std::vector<std::uint8_t> packed_row(const BmpImage& img, int y) {
    // There is no room for padding here, so the width must be a multiple of 8 for the result to
    // equal a row of the file: 320 pixels give 160 bytes, already a multiple of 4.
    std::vector<std::uint8_t> row(static_cast<std::size_t>(img.width) / 2);
    for (int x = 0; x < img.width; x += 2)
        row[static_cast<std::size_t>(x / 2)] = static_cast<std::uint8_t>(img.at(x, y) << 4 | img.at(x + 1, y));
    return row;
}

// Table bytes (blue, green, red, reserved) for the first `stored` entries of
// the picture's palette, zero for the rest of `entries`.
std::vector<std::uint8_t> expected_table(const BmpImage& img, int entries, int stored) {
    Bytes table;
    // Entries from `stored` on are expected as zeros, not as whatever the buffer held before.
    // `stored` may not exceed the palette's size, or at() throws.
    for (int i = 0; i < entries; ++i) put_bgr0(table, i < stored ? img.palette.at(static_cast<std::size_t>(i)) : 0);
    return table;
}

// Keeps the directory, the loaded bytes and the reader together for as long as a test reads rows.
// Members are destroyed in reverse order, so the reader goes before the picture it was opened on.
struct OpenedFile {
    TempDir dir;
    PictureBytes picture;
    BmpReader reader;
    BmpHeader header;
};

// Writes bytes to a file, reads it into memory as the driver does, opens it
// and reads its header.
void open_with_header(OpenedFile& f, const Bytes& bytes) {
    // ASSERT macros return from the function they stand in, so this helper must return void and
    // hands everything back through `f`.
    f.dir.write("in.bmp", bytes);
    f.picture = load_picture_file(f.dir.file("in.bmp"));
    ASSERT_TRUE(f.reader.open(f.picture));
    // The order matters: open, then header, then colour table, then rows. Callers go on from here
    // with read_color_table or skip_color_table.
    ASSERT_TRUE(f.reader.read_header(f.header));
}

}  // namespace

TEST(BmpHeader, ParsesEveryField) {
    BmpImage img = sixteen_color_picture(640, 400);
    img.colors_used = 16;
    img.info_size = 124;
    Bytes bytes = img.encode();
    // These four fields are written straight into the encoded bytes at their file offsets, each
    // with a value of its own, so that a field parsed from a neighbour's place is noticed.
    put_le32(&bytes[6], 0x01020304);
    put_le32(&bytes[38], 2835);
    // The resolution is a signed field: -7 is stored as 0xFFFFFFF9 and must come back as -7.
    put_le32(&bytes[42], static_cast<std::uint32_t>(-7));
    put_le32(&bytes[50], 9);
    // The parser gets a pointer without a length, so the caller must supply all the header bytes,
    // up to the last field at offsets 50 to 53.
    const BmpHeader h = parse_bmp_header(bytes.data());
    EXPECT_EQ(h.signature[0], 'B');
    EXPECT_EQ(h.signature[1], 'M');
    EXPECT_EQ(h.file_size, bytes.size());
    EXPECT_EQ(h.reserved, 0x01020304u);
    // File header, info header and 16 table entries of 4 bytes: 14 + 124 + 64 = 202.
    EXPECT_EQ(h.pixel_offset, 14u + 124u + 64u);
    EXPECT_EQ(h.info_size, 124u);
    EXPECT_EQ(h.width, 640);
    EXPECT_EQ(h.height, 400);
    EXPECT_EQ(h.planes, 1);
    EXPECT_EQ(h.bit_count, 4);
    EXPECT_EQ(h.compression, 0u);
    EXPECT_EQ(h.image_size, 640u * 400u / 2u);
    EXPECT_EQ(h.x_resolution, 2835);
    EXPECT_EQ(h.y_resolution, -7);
    EXPECT_EQ(h.colors_used, 16u);
    EXPECT_EQ(h.colors_important, 9u);
    EXPECT_EQ(h.row_bytes(), 320u);

    // A top-down picture is marked by a negative height, which the parser passes on with its sign
    // instead of turning it into 400.
    img.top_down = true;
    EXPECT_EQ(parse_bmp_header(img.encode().data()).height, -400);
}

TEST(BmpHeader, PlainPictureTest) {
    // Each patch changes one header field of a picture that is otherwise plain, so a wrong answer
    // points at that field. The info header sizes show the limit: 39 bytes is refused, while
    // longer ones such as 108 and 124 pass.
    const struct {
        const char* what;
        std::function<void(Bytes&)> patch;
        bool plain;
    } cases[] = {
        {"as made", [](Bytes&) {}, true},
        {"compressed", [](Bytes& b) { put_le32(&b[30], 2); }, false},
        {"signature BA", [](Bytes& b) { b[1] = 'A'; }, false},
        {"signature lower case", [](Bytes& b) { b[0] = 'b'; }, false},
        {"two planes", [](Bytes& b) { put_le16(&b[26], 2); }, false},
        {"no planes", [](Bytes& b) { put_le16(&b[26], 0); }, false},
        {"info header of 12 bytes", [](Bytes& b) { put_le32(&b[14], 12); }, false},
        {"info header of 39 bytes", [](Bytes& b) { put_le32(&b[14], 39); }, false},
        {"info header of 108 bytes", [](Bytes& b) { put_le32(&b[14], 108); }, true},
        {"info header of 124 bytes", [](Bytes& b) { put_le32(&b[14], 124); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes bytes = sixteen_color_picture().encode();
        c.patch(bytes);
        // Parsing does not judge: even a header with a wrong signature or size is split into
        // fields, and is_plain_bmp decides afterwards.
        const BmpHeader h = parse_bmp_header(bytes.data());
        EXPECT_EQ(h.is_plain_bmp(), c.plain);
        EXPECT_EQ(h.is_plain_bmp_of_depth(4), c.plain);
        // The picture has 4 bits a pixel, so asking for 8 must fail even in the rows where the
        // header is plain.
        EXPECT_FALSE(h.is_plain_bmp_of_depth(8));
    }
}

TEST(BmpHeader, ScreenSizesAndRowLengths) {
    // Widths 320 and 640 combine with heights 200 and 400 in all four ways; a negative height or
    // swapped sides do not count. The row length is that of the pixels alone, without padding to 4
    // bytes: 321 pixels of 8 bits give 321, not 324.
    const struct {
        int width, height, bits;
        bool screen_size;
        std::size_t row_bytes;
    } cases[] = {
        {320, 200, 1, true, 40},    {640, 400, 1, true, 80},   {320, 400, 4, true, 160},  {640, 200, 4, true, 320},
        {320, 200, 8, true, 320},   {640, 400, 8, true, 640},  {320, 200, 24, true, 960}, {640, 200, 24, true, 1920},
        {320, 300, 4, false, 160},  {321, 200, 8, false, 321}, {640, 480, 8, false, 640}, {800, 600, 24, false, 2400},
        {320, -200, 4, false, 160}, {200, 320, 4, false, 100},
    };
    for (const auto& c : cases) {
        // Only width, height and depth are filled in, so both answers have to follow from these
        // three fields.
        BmpHeader h;
        h.width = c.width;
        h.height = c.height;
        h.bit_count = static_cast<std::uint16_t>(c.bits);
        EXPECT_EQ(h.has_screen_size(), c.screen_size) << c.width << " x " << c.height;
        EXPECT_EQ(h.row_bytes(), c.row_bytes) << c.width << " x " << c.bits;
    }
}

// Header variants that place the table and the pixels elsewhere all read as the
// same table and the same rows, bottom row first.
TEST(BmpReader, HeaderFieldsPlaceTableAndPixels) {
    // The first three numbers go to the picture before it is encoded; a patch then overwrites the
    // pixel offset in the finished bytes. With a 40-byte info header the full table spans bytes 54
    // to 117, so an offset of 60 falls inside it.
    const struct {
        const char* what;
        std::uint32_t info_size, colors_used, gap;
        std::function<void(Bytes&)> patch;
        int stored;  // table entries the file holds
    } cases[] = {
        {"40-byte info header", 40, 0, 0, nullptr, 16},
        {"124-byte info header", 124, 0, 0, nullptr, 16},
        {"colours used 5", 40, 5, 0, nullptr, 5},
        {"colours used 16", 40, 16, 0, nullptr, 16},
        {"colours used above the table", 40, 300, 0, nullptr, 16},
        {"gap before the pixels", 40, 0, 37, nullptr, 16},
        {"124-byte header, 3 colours and a gap", 124, 3, 10, nullptr, 3},
        // A pixel offset that points past the end of the file or back into the
        // table cannot be right: the rows are taken from the end of the table.
        {"pixel offset past the end", 40, 0, 0,
         [](Bytes& b) { put_le32(&b[10], static_cast<std::uint32_t>(b.size() + 500)); }, 16},
        {"pixel offset at the end", 40, 0, 0, [](Bytes& b) { put_le32(&b[10], static_cast<std::uint32_t>(b.size())); },
         16},
        {"pixel offset inside the table", 40, 0, 0, [](Bytes& b) { put_le32(&b[10], 60); }, 16},
        {"pixel offset zero", 40, 0, 0, [](Bytes& b) { put_le32(&b[10], 0); }, 16},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BmpImage img = sixteen_color_picture();
        img.info_size = c.info_size;
        img.colors_used = c.colors_used;
        img.gap_before_pixels = c.gap;
        Bytes bytes = img.encode();
        // A case with nullptr holds an empty std::function, and calling that would throw.
        if (c.patch) c.patch(bytes);
        OpenedFile f;
        open_with_header(f, bytes);
        ASSERT_TRUE(f.header.is_plain_bmp_of_depth(4));
        // The filler 0x77 shows any byte the reader leaves alone. With 5 stored colours the other
        // 11 entries, 44 bytes, must be set to zero.
        std::vector<std::uint8_t> table(64, 0x77);
        ASSERT_TRUE(f.reader.read_color_table(f.header, table.data(), 16));
        EXPECT_EQ(table, expected_table(img, 16, c.stored));
        std::vector<std::uint8_t> row(160);
        for (int y : {199, 198, 197}) {
            ASSERT_TRUE(f.reader.read_row(row.data(), row.size()));
            ASSERT_EQ(row, packed_row(img, y)) << "picture line " << y;
        }
    }
}

TEST(BmpReader, FullEightBitTableAndSkippedTable) {
    BmpImage img(320, 200, 8);
    for (std::uint32_t i = 0; i < 256; ++i) img.palette.push_back(i * 0x030507u);
    // Only the bottom line is drawn, because it is the first row read. Values stay below 251, so
    // each fits a byte and has a table entry; x = 251 starts again at 0.
    for (int x = 0; x < 320; ++x) img.at(x, 199) = static_cast<std::uint32_t>(x % 251);
    const Bytes bytes = img.encode();

    OpenedFile f;
    open_with_header(f, bytes);
    std::vector<std::uint8_t> table(1024);
    ASSERT_TRUE(f.reader.read_color_table(f.header, table.data(), 256));
    EXPECT_EQ(table, expected_table(img, 256, 256));
    std::vector<std::uint8_t> row(320);
    ASSERT_TRUE(f.reader.read_row(row.data(), row.size()));
    for (int x = 0; x < 320; ++x) ASSERT_EQ(row[static_cast<std::size_t>(x)], x % 251) << x;

    OpenedFile g;
    open_with_header(g, bytes);
    // Skipping must leave the reader exactly where reading the 256 entries would, so the next row
    // has to equal the one the first reader got.
    ASSERT_TRUE(g.reader.skip_color_table(g.header, 256));
    std::vector<std::uint8_t> again(320);
    ASSERT_TRUE(g.reader.read_row(again.data(), again.size()));
    EXPECT_EQ(again, row);
}

TEST(BmpReader, RereadStartsOverWithHeaderAndTable) {
    BmpImage img = sixteen_color_picture(320, 400);
    img.info_size = 124;
    img.gap_before_pixels = 6;
    OpenedFile f;
    open_with_header(f, img.encode());
    std::vector<std::uint8_t> table(64), row(160);
    ASSERT_TRUE(f.reader.read_color_table(f.header, table.data(), 16));
    // Reading to the very end first makes the later reread go back over the whole file, not just a
    // few rows.
    for (int n = 0; n < 400; ++n) ASSERT_TRUE(f.reader.read_row(row.data(), row.size()));
    EXPECT_FALSE(f.reader.read_row(row.data(), row.size()));  // past the last row

    BmpHeader again;
    std::vector<std::uint8_t> table_again(64, 0);
    // One call repeats the header and the table and leaves the reader before the bottom row again.
    // The zeroed table shows that the entries are really delivered a second time.
    ASSERT_TRUE(f.reader.reread(again, table_again.data(), 16));
    EXPECT_EQ(again.height, 400);
    EXPECT_EQ(again.info_size, 124u);
    EXPECT_EQ(table_again, table);
    ASSERT_TRUE(f.reader.read_row(row.data(), row.size()));
    EXPECT_EQ(row, packed_row(img, 399));
}

// A file that ends early fails the read it ends in, never an earlier one.
TEST(BmpReader, ShortReadsFail) {
    const Bytes whole = sixteen_color_picture().encode();
    auto cut = [&whole](std::size_t size) {
        return Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(size));
    };

    // An empty file, one byte short of the 14-byte file header, and one byte short of both headers
    // (14 + 40 = 54). Opening still succeeds, because the file exists; the failure belongs to
    // read_header.
    for (std::size_t size : {std::size_t{0}, std::size_t{13}, std::size_t{53}}) {
        TempDir dir;
        dir.write("in.bmp", cut(size));
        const PictureBytes picture = load_picture_file(dir.file("in.bmp"));
        BmpReader reader;
        ASSERT_TRUE(reader.open(picture));
        BmpHeader h;
        EXPECT_FALSE(reader.read_header(h)) << "file of " << size << " bytes";
    }

    // The headers are complete in both files; the first has no table at all and the second lacks
    // the last of its 64 bytes.
    for (std::size_t size : {std::size_t{54}, std::size_t{54 + 63}}) {
        OpenedFile f;
        open_with_header(f, cut(size));
        std::vector<std::uint8_t> table(64);
        EXPECT_FALSE(f.reader.read_color_table(f.header, table.data(), 16)) << "file of " << size << " bytes";
    }

    {  // a longer info header than the file holds
        BmpImage img = sixteen_color_picture();
        img.info_size = 124;
        const Bytes v5 = img.encode();
        OpenedFile f;
        // 100 bytes hold the 54 that read_header needs, but the table would start only at 14 + 124
        // = 138.
        open_with_header(f, Bytes(v5.begin(), v5.begin() + 100));
        std::vector<std::uint8_t> table(64);
        EXPECT_FALSE(f.reader.read_color_table(f.header, table.data(), 16));
    }

    OpenedFile f;
    // The file lacks its last byte, so the 200th row has 159 of its 160 bytes: 199 rows succeed
    // and only the last fails.
    open_with_header(f, cut(whole.size() - 1));
    std::vector<std::uint8_t> table(64), row(160);
    ASSERT_TRUE(f.reader.read_color_table(f.header, table.data(), 16));
    for (int n = 0; n < 199; ++n) ASSERT_TRUE(f.reader.read_row(row.data(), row.size())) << "row " << n;
    EXPECT_FALSE(f.reader.read_row(row.data(), row.size()));
}

// Sizes whose sum with the 14-byte file header passes 32 bits place the table
// beyond any file, whatever the width of long on the platform.
TEST(BmpReader, InfoSizesThatWrap32BitsFail) {
    // Added to 14 in 32 bits, the first three wrap to 4, 0 and 13, places inside the file where a
    // table read would wrongly succeed. The fourth does not wrap, but it is negative when taken as
    // a signed 32-bit number.
    for (std::uint32_t info_size : {0xFFFFFFF6u, 0xFFFFFFF2u, 0xFFFFFFFFu, 0x80000000u}) {
        SCOPED_TRACE(info_size);
        Bytes bytes = sixteen_color_picture().encode();
        put_le32(&bytes[14], info_size);
        OpenedFile f;
        open_with_header(f, bytes);
        std::vector<std::uint8_t> table(64);
        EXPECT_FALSE(f.reader.read_color_table(f.header, table.data(), 16));
    }
}

// The typed input is opened once for both its format and its bytes: a BMP
// (or a file of no known format) is held as the loader holds it, another
// picture format only as far as its headers, which its own reader rereads.
TEST(PictureFile, ReadsTheTypedInputOnceForItsFormatAndWhatTheStagesRead) {
    Bytes png = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // Far more than 54 bytes, so that holding only the headers can be told from holding the whole
    // file.
    png.resize(5000, 0x11);
    const Bytes bmp = sixteen_color_picture().encode();
    struct Case {
        const char* what;
        Bytes bytes;
        InputReading reading;
        PictureFormat format;
        std::size_t held;
    };
    // `held` is how much stays in memory, while the file size is reported in full in each case.
    // The five-byte file is shorter than the 54 header bytes, so all of it is held, and it is too
    // short to be known as a GIF.
    const Case cases[] = {
        {"BMP, whole picture", bmp, InputReading::picture, PictureFormat::bmp, bmp.size()},
        {"BMP, headers only", bmp, InputReading::first_bytes, PictureFormat::bmp, 54},
        {"PNG", png, InputReading::picture, PictureFormat::png, 54},
        {"shorter than a signature", {'G', 'I', 'F', '8', '9'}, InputReading::picture, PictureFormat::unknown, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.write("in.bmp", c.bytes);
        const InputFile input = read_input_file(dir.file("in.bmp"), c.reading);
        EXPECT_EQ(input.format, c.format);
        ASSERT_TRUE(input.picture.present);
        EXPECT_EQ(input.picture.file_size, c.bytes.size());
        EXPECT_EQ(input.picture.held_bytes(), c.held);
        std::vector<std::uint8_t> held(c.held);
        ASSERT_TRUE(input.picture.read_at(0, held.data(), held.size()));
        EXPECT_TRUE(std::equal(held.begin(), held.end(), c.bytes.begin()));
    }
    TempDir dir;
    // A missing file is reported through `present` and the unknown format, not by an exception.
    const InputFile missing = read_input_file(dir.file("none.bmp"), InputReading::picture);
    EXPECT_FALSE(missing.picture.present);
    EXPECT_EQ(missing.format, PictureFormat::unknown);
}

TEST(BmpReader, MissingFileCannotBeOpened) {
    TempDir dir;
    const PictureBytes picture = load_picture_file(dir.file("none.bmp"));
    // Unlike the empty file, which opens and then fails at its header, a file that is not there is
    // refused by open itself.
    EXPECT_FALSE(picture.present);
    BmpReader reader;
    EXPECT_FALSE(reader.open(picture));
}

// The loader holds what the stages read and no more: a file far larger than
// its picture is read only as far as its rows go, and a table or rows placed
// far behind the headers are held without the gap before them.
TEST(PictureFile, ReadsOnlyWhatTheHeaderDescribes) {
    const Bytes picture_bytes = sixteen_color_picture().encode();
    {
        TempDir dir;
        Bytes bytes = picture_bytes;
        bytes.resize(bytes.size() + 4'000'000, 0xEE);
        dir.write("in.bmp", bytes);
        const PictureBytes p = load_picture_file(dir.file("in.bmp"));
        EXPECT_EQ(p.file_size, bytes.size());
        // Headers, table and rows follow each other without a gap, so one piece holds them all,
        // and the 4,000,000 bytes behind the last row stay out.
        EXPECT_EQ(p.pieces.size(), 1u);
        EXPECT_EQ(p.held_bytes(), picture_bytes.size());
    }
    for (const bool far_table : {false, true}) {
        SCOPED_TRACE(far_table ? "long info header" : "gap before the pixels");
        BmpImage img = sixteen_color_picture();
        // The table moves to 14 + 1,000,040, which is 1,000,000 bytes behind the first 54. Here
        // the hole lies before the table; in the other case it lies between the table and the
        // rows.
        if (far_table) img.info_size = 1'000'040;
        else img.gap_before_pixels = 1'000'000;
        const Bytes bytes = img.encode();
        OpenedFile f;
        open_with_header(f, bytes);
        EXPECT_EQ(f.picture.pieces.size(), 2u);
        // The same 54 + 64 + 32,000 = 32,118 bytes in both cases, since the hole is not counted.
        EXPECT_EQ(f.picture.held_bytes(), 54u + 64u + 320u * 200u / 2u);
        std::vector<std::uint8_t> table(64), row(160);
        ASSERT_TRUE(f.reader.read_color_table(f.header, table.data(), 16));
        for (int y = 199; y >= 0; --y) {
            ASSERT_TRUE(f.reader.read_row(row.data(), row.size()));
            ASSERT_EQ(row, packed_row(img, y)) << "line " << y;
        }
        EXPECT_EQ(table, expected_table(img, 16, 16));
        // Even a single byte past the last row must fail.
        EXPECT_FALSE(f.reader.read_row(row.data(), 1));
    }
}

// Fitted pixels read as their 24-bit BMP file does, call for call: the same
// header, the same rows (bottom first, blue first, padded), the same bytes
// for a colour table read where there is none, and the same failures past
// the end. Rows handed out in place stay as they were while more are read.
TEST(BmpReader, FittedPixelsReadAsTheir24BitFile) {
    using Read = std::function<Bytes(BmpReader&, const BmpHeader&)>;
    // Stands for a read that failed. No successful step below returns exactly two bytes, so a
    // failure on one side cannot pass for a success on the other.
    const Bytes failed{0xFA, 0x11};
    auto rows = [&](std::size_t length, int count) {
        // Captured by copy, because the step runs after `rows` has returned and its parameters are
        // gone.
        return Read([=](BmpReader& r, const BmpHeader&) {
            Bytes all;
            for (int i = 0; i < count; ++i) {
                Bytes row(length);
                if (!r.read_row(row.data(), length)) return failed;
                all.insert(all.end(), row.begin(), row.end());
            }
            return all;
        });
    };
    auto rows_in_place = [&](std::size_t length, int count) {
        return Read([=](BmpReader& r, const BmpHeader&) {
            // The pointers are collected first and the bytes copied only after the last read. If a
            // later read overwrote an earlier row, the result would show it.
            std::vector<const std::uint8_t*> held;
            for (int i = 0; i < count; ++i) {
                const std::uint8_t* row = r.next_row(length);
                if (row == nullptr) return failed;
                held.push_back(row);
            }
            Bytes all;
            for (const std::uint8_t* row : held) all.insert(all.end(), row, row + length);
            return all;
        });
    };
    auto table = [&](int entries) {
        return Read([=](BmpReader& r, const BmpHeader& h) {
            // One byte more than the entries need: it keeps its 0xEE unless a reader writes too
            // far, and it gives a table of 0 entries a buffer to point to.
            Bytes t(static_cast<std::size_t>(entries) * 4 + 1, 0xEE);
            return r.read_color_table(h, t.data(), entries) ? t : failed;
        });
    };
    const Read reread = [&](BmpReader& r, const BmpHeader&) {
        BmpHeader again;
        // With 0 entries asked for there is no table to store, so a single byte is enough as the
        // target.
        std::uint8_t none = 0;
        return r.reread(again, &none, 0) ? Bytes{} : failed;
    };
    // The narrow picture brings in padding: 5 pixels take 15 bytes and the stride is (15 + 3) / 4
    // * 4 = 16. At width 320 the row is 960 bytes and needs none.
    for (const auto& [width, height] : {std::pair{320, 200}, std::pair{5, 3}}) {
        SCOPED_TRACE(width);
        RgbPicture picture(width, height);
        // The i / 5 term keeps the bytes from simply repeating every 256, so rows read from a
        // wrong offset are unlikely to match by chance.
        for (std::size_t i = 0; i < picture.rgb.size(); ++i) picture.rgb[i] = static_cast<std::uint8_t>(i * 7 + i / 5);
        const PictureBytes file = PictureBytes::from_bytes(encode_bmp24(picture));
        const StagePicture pixels = StagePicture::of_pixels({width, height, picture.rgb.data()});
        const std::size_t stride = (static_cast<std::size_t>(width) * 3 + 3) / 4 * 4;
        const std::vector<std::pair<const char*, std::vector<Read>>> scripts = {
            {"every row, then one byte more", {table(0), rows(stride, height), rows(1, 1)}},
            {"rows in place, after a reread", {table(0), rows(stride, 1), reread, rows_in_place(stride, height)}},
            {"in place past the end", {table(0), rows_in_place(stride, height - 1), rows_in_place(stride + 1, 1)}},
            {"a table where none is, then odd lengths",
             {table(2), rows(7, 3), rows_in_place(stride + 5, 1), rows(stride * 2 - 3, 1)}},
            {"a table past the end", {table(256), rows(1, 1)}},
        };
        for (const auto& [what, script] : scripts) {
            SCOPED_TRACE(what);
            BmpReader from_file, from_pixels;
            BmpHeader file_header, pixels_header;
            ASSERT_TRUE(from_file.open(file) && from_file.read_header(file_header));
            ASSERT_TRUE(from_pixels.open(pixels) && from_pixels.read_header(pixels_header));
            EXPECT_TRUE(pixels_header == file_header);
            // Both readers take the same step before either goes on, since each read starts where
            // the last one stopped. The loop continues after a failed read, so the state left
            // behind by a failure is compared too.
            for (std::size_t step = 0; step < script.size(); ++step)
                EXPECT_EQ(script[step](from_pixels, pixels_header), script[step](from_file, file_header))
                    << "step " << step;
        }
    }
    // A default StagePicture holds nothing to read, and open must refuse it.
    BmpReader reader;
    EXPECT_FALSE(reader.open(StagePicture{}));
}

// A picture made in memory reads like the same bytes from a file.
TEST(PictureFile, BytesInMemoryReadLikeAFile) {
    const BmpImage img = sixteen_color_picture();
    const PictureBytes picture = PictureBytes::from_bytes(img.encode());
    BmpReader reader;
    BmpHeader h;
    ASSERT_TRUE(reader.open(picture));
    ASSERT_TRUE(reader.read_header(h));
    std::vector<std::uint8_t> table(64), row(160);
    ASSERT_TRUE(reader.read_color_table(h, table.data(), 16));
    EXPECT_EQ(table, expected_table(img, 16, 16));
    ASSERT_TRUE(reader.read_row(row.data(), row.size()));
    EXPECT_EQ(row, packed_row(img, 199));
}

}  // namespace tavelin::test
