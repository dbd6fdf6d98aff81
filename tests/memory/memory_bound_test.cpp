// What a run may hold, whatever a file declares: tiny files that declare huge
// pictures, huge chunks or huge screens are fitted (or refused) within the
// bound README states, measured by the allocator counter of heap_peak.h,
// which here counts the picture libraries' allocations too. The files are made
// by patching bytes of small generated ones.
#include <gtest/gtest.h>

#include <zlib.h>

#include <cstring>
#include <string>

#include "core/byte_order.h"
#include "read/byte_source.h"
#include "read/load_picture.h"
#include "read/png_reader.h"
#include "tavelin/tavelin.hpp"
#include "tests/support/bmp_builder.h"
#include "tests/support/heap_peak.h"
#include "tests/support/more_picture_writers.h"
#include "tests/support/picture_writers.h"

namespace tavelin::test {

namespace {

// Everything a reader and the resampler may hold for one picture, beyond the
// capped chunk of a PNG: README's figure.
constexpr std::size_t reader_bound = std::size_t{8} << 20;

struct Outcome {
    std::size_t peak = 0;
    std::string error;
};

Outcome fit(const Bytes& file, unsigned threads = 1) {
    Outcome o;
    o.peak = heap_peak_bytes([&] {
        BytesInMemory bytes(file.data(), file.size());
        o.error = fit_picture_bytes(bytes, FitSettings{}, false, threads).error;
    });
    return o;
}

void put_be32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// A PNG chunk of the type and data, or of a declared length with no data at all.
Bytes chunk(const char* type, const Bytes& data, std::uint32_t declared = 0) {
    Bytes c(8);
    put_be32(c, 0, declared ? declared : static_cast<std::uint32_t>(data.size()));
    std::memcpy(c.data() + 4, type, 4);
    c.insert(c.end(), data.begin(), data.end());
    if (declared) return c;
    const auto crc = static_cast<std::uint32_t>(crc32(0, c.data() + 4, static_cast<uInt>(c.size() - 4)));
    c.resize(c.size() + 4);
    put_be32(c, c.size() - 4, crc);
    return c;
}

// A keyword, the compression method and zlib data of `bytes` zero bytes.
Bytes compressed_zeros(const char* keyword, std::size_t bytes) {
    const Bytes zeros(bytes, 0);
    uLongf size = compressBound(static_cast<uLong>(bytes));
    Bytes packed(size);
    EXPECT_EQ(compress2(packed.data(), &size, zeros.data(), static_cast<uLong>(bytes), 9), Z_OK);
    packed.resize(size);
    Bytes data(keyword, keyword + std::strlen(keyword) + 1);
    data.push_back(0);
    data.insert(data.end(), packed.begin(), packed.end());
    return data;
}

// A 4 x 4 PNG with the chunk after its header (IHDR ends at byte 33).
Bytes png_with(const Bytes& extra) {
    Bytes file = write_png(png_layout(4, 4, 0, 8, std::vector<std::uint16_t>(16, 90)));
    file.insert(file.begin() + 33, extra.begin(), extra.end());
    return file;
}

}  // namespace

class MemoryBound : public ::testing::Test {
protected:
    void SetUp() override {
        if (!heap_peak_counts_c_allocations()) GTEST_SKIP() << "the libraries' allocations cannot be counted here";
        (void)fit(write_png(png_layout(4, 4, 0, 8, std::vector<std::uint16_t>(16, 90))));  // tables made once
    }
};

TEST_F(MemoryBound, PngChunksDeclaringGigabytesAreRefusedWithoutTakingThem) {
    for (const char* type : {"tEXt", "zTXt", "iTXt", "iCCP", "prVt"}) {
        SCOPED_TRACE(type);
        const Outcome o = fit(png_with(chunk(type, {}, 0x7FFFFFFF)));
        EXPECT_EQ(o.error.rfind("damaged or truncated PNG", 0), 0u) << o.error;
        EXPECT_LT(o.peak, reader_bound);
    }
}

TEST_F(MemoryBound, PngCompressedChunksUnpackNoFurtherThanTheCap) {
    // 64 MiB of text, and of a colour profile, in 64 KiB of deflate each.
    for (const char* type : {"zTXt", "iCCP"}) {
        SCOPED_TRACE(type);
        const Outcome o = fit(png_with(chunk(type, compressed_zeros("x", std::size_t{64} << 20))));
        EXPECT_EQ(o.error, "");  // the chunk is left aside; the picture is read
        EXPECT_LT(o.peak, png_chunk_bytes + reader_bound);
    }
}

TEST_F(MemoryBound, TinyFilesDeclaringHugePicturesStayWithinTheBound) {
    GifLayout gif = gif_layout(2, 2, {{0, 0, 0}, {255, 255, 255}}, {gif_frame(0, 0, 2, 2, {0, 1, 1, 0})});
    Bytes huge_screen = write_gif(gif);
    put_le16(huge_screen.data() + 6, 16384);
    put_le16(huge_screen.data() + 8, 4096);
    Bytes rle = BmpImage(1, 1, 8).encode();  // then patched into 16384 x 4096 RLE8 of a few runs
    put_le32(rle.data() + 18, 16384);
    put_le32(rle.data() + 22, 4096);
    put_le32(rle.data() + 30, 1);
    rle.resize(get_le32(rle.data() + 10));
    for (const std::uint8_t b : {200, 1, 0, 0, 0, 2, 9, 9, 100, 1, 0, 1}) rle.push_back(b);
    Bytes plain = BmpImage(1, 1, 24).encode();  // declares 16384 x 4096 and holds one pixel
    put_le32(plain.data() + 18, 16384);
    put_le32(plain.data() + 22, 4096);
    struct Case {
        const char* name;
        Bytes file;
        bool read;  // fitted, rather than refused as damaged
    };
    const Case cases[] = {
        {"CMYK progressive JPEG", jpeg_declaring_huge(4, true), false},
        {"CMYK baseline JPEG", jpeg_declaring_huge(4, false), false},
        {"RGB progressive JPEG", jpeg_declaring_huge(3, true), false},
        {"GIF screen", huge_screen, true},
        {"RLE8 BMP", rle, true},
        {"24-bit BMP", plain, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = fit(c.file);
        EXPECT_EQ(o.error.empty(), c.read) << o.error;
        EXPECT_LT(o.peak, reader_bound);
    }
}

TEST_F(MemoryBound, APhotoIsFittedWithinTheBound) {
    JpegLayout l;
    l.width = 3000;
    l.height = 2000;
    l.samples.resize(3000 * 2000 * 3);
    for (std::size_t i = 0; i < l.samples.size(); ++i) l.samples[i] = static_cast<std::uint8_t>(i * 7 % 251);
    for (const bool progressive : {false, true}) {
        l.progressive = progressive;
        const Bytes file = write_jpeg(l);
        const Outcome o = fit(file);
        EXPECT_EQ(o.error, "");
        // A photo of several scans holds its coefficients: 2 bytes each.
        EXPECT_LT(o.peak, reader_bound + (progressive ? std::size_t{3000} * 2000 * 3 * 2 : 0)) << progressive;
    }
}

// With the resampler on a thread of its own, the rows' buffers come on top:
// still within the bound.
TEST_F(MemoryBound, APhotoResampledOnItsOwnThreadIsFittedWithinTheBound) {
    std::vector<std::uint16_t> samples(std::size_t{1500} * 1000 * 3);
    for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::uint16_t>(i * 7 % 251);
    const Bytes file = write_png(png_layout(1500, 1000, 2, 8, std::move(samples)));
    const Outcome o = fit(file, 2);
    EXPECT_EQ(o.error, "");
    EXPECT_LT(o.peak, reader_bound);
    // The four buffers of rows were made on top of what one thread holds: the helper was used.
    EXPECT_GE(o.peak, fit(file, 1).peak + (std::size_t{1} << 20));
}

#if defined(TAVELIN_TIFF_READER) || defined(TAVELIN_WEBP_READER)
// A photo of 2000 x 1500 in the formats whose readers hand on rows as they
// decode (TIFF in strips of 5 rows, lossy WebP shrunk in decoding), and a TIFF
// of a few hundred bytes declaring 16384 x 4096 pixels.
TEST_F(MemoryBound, TiffAndWebpPhotosAreFittedWithinTheBound) {
    RgbaLayout photo;
    photo.width = 2000;
    photo.height = 1500;
    photo.rgba.resize(std::size_t{2000} * 1500 * 4);
    for (std::size_t i = 0; i < photo.rgba.size(); ++i)
        photo.rgba[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(i * 7 % 251);
    struct Case {
        const char* name;
        Bytes file;
    };
    std::vector<Case> cases;
#ifdef TAVELIN_TIFF_READER
    cases.push_back({"TIFF", write_tiff(photo)});
    RgbaLayout small;
    small.width = 4;
    small.height = 4;
    small.rgba.assign(4 * 4 * 4, 255);
    Bytes huge = write_tiff(small);
    // Width and length are the first two entries of the directory that ends the file.
    const std::size_t directory = get_le32(huge.data() + 4);
    for (const std::size_t entry : {directory + 2, directory + 14}) {
        put_le16(huge.data() + entry + 2, 4);  // LONG
        put_le32(huge.data() + entry + 8, entry == directory + 2 ? 16384 : 4096);
    }
    cases.push_back({"TIFF declaring 16384 x 4096", huge});
#endif
#ifdef TAVELIN_WEBP_READER
    // Lossy: libwebp's lossless decoder holds the whole picture (README).
    RgbaLayout lossy = photo;
    lossy.lossy = true;
    cases.push_back({"lossy WebP", write_webp(lossy)});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome o = fit(c.file);
        EXPECT_LT(o.peak, reader_bound) << o.error;
    }
}
#endif

// A BMP handed to a conversion in pieces is read where the caller holds it:
// 16 MiB of the file past the picture's rows cost the conversion nothing.
TEST_F(MemoryBound, ABmpHandedInPiecesIsReadWhereTheCallerHoldsIt) {
    BmpImage img(640, 400, 1);
    img.palette = {0, 0xFFFFFF};
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x) img.at(x, y) = (x / 8 + y / 5) % 2;
    Bytes file = img.encode();
    file.resize(file.size() + (std::size_t{16} << 20), 0x5A);
    const api::FilePiece piece{0, file.data(), file.size()};
    api::Result result;
    const std::size_t peak = heap_peak_bytes(
        [&] { result = api::convert(api::Picture::of_bmp_pieces(&piece, 1, file.size()), api::Options{}); });
    EXPECT_EQ(result.outcome, api::Outcome::converted);
    EXPECT_FALSE(result.files.empty());
    EXPECT_LT(peak, std::size_t{4} << 20);
}

}  // namespace tavelin::test
