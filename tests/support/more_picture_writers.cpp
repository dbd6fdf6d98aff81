#include "tests/support/more_picture_writers.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#ifdef TAVELIN_WEBP_READER
#include <webp/encode.h>
#endif
#ifdef TAVELIN_TIFF_READER
#include <tiffio.h>
#endif
#ifdef TAVELIN_HEIF_READER
#include <libheif/heif.h>
#endif

#include "tests/support/picture_writers.h"

namespace tavelin::test {

namespace {

[[maybe_unused]] void put_le32(Bytes& b, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

[[maybe_unused]] void put_chunk(Bytes& b, const char* fourcc, const Bytes& payload) {
    b.insert(b.end(), fourcc, fourcc + 4);
    put_le32(b, static_cast<std::uint32_t>(payload.size()));
    b.insert(b.end(), payload.begin(), payload.end());
    if (payload.size() % 2 != 0) b.push_back(0);
}

}  // namespace

#ifdef TAVELIN_WEBP_READER
Bytes write_webp(const RgbaLayout& layout) {
    std::uint8_t* out = nullptr;
    const std::size_t size =
        layout.lossy ? WebPEncodeRGBA(layout.rgba.data(), layout.width, layout.height, layout.width * 4, 90, &out)
                     : WebPEncodeLosslessRGBA(layout.rgba.data(), layout.width, layout.height, layout.width * 4, &out);
    Bytes simple(out, out + size);
    WebPFree(out);
    if (layout.orientation == 0 && layout.icc_profile.empty()) return simple;
    // The extended container: VP8X (flags, canvas size less one), then the
    // profile, the picture's own chunk, and EXIF after it.
    Bytes vp8x{static_cast<std::uint8_t>((layout.icc_profile.empty() ? 0 : 0x20) | (layout.orientation ? 0x08 : 0) |
                                         0x10),
               0, 0, 0};
    for (const int side : {layout.width - 1, layout.height - 1})
        for (int i = 0; i < 3; ++i) vp8x.push_back(static_cast<std::uint8_t>(side >> (8 * i)));
    Bytes body{'W', 'E', 'B', 'P'};
    put_chunk(body, "VP8X", vp8x);
    if (!layout.icc_profile.empty()) put_chunk(body, "ICCP", layout.icc_profile);
    body.insert(body.end(), simple.begin() + 12, simple.end());
    if (layout.orientation) {
        const Bytes app1 = exif_block(layout.orientation);
        put_chunk(body, "EXIF", Bytes(app1.begin() + 6, app1.end()));  // the TIFF header on
    }
    Bytes file{'R', 'I', 'F', 'F'};
    put_le32(file, static_cast<std::uint32_t>(body.size()));
    file.insert(file.end(), body.begin(), body.end());
    return file;
}
#endif

#ifdef TAVELIN_TIFF_READER
Bytes write_tiff(const RgbaLayout& layout) {
    static std::atomic<int> serial{0};
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("tavelin-test-" + std::to_string(std::random_device{}()) + "-" + std::to_string(serial++) + ".tif");
    bool alpha = false;
    for (std::size_t p = 3; p < layout.rgba.size(); p += 4) alpha = alpha || layout.rgba[p] != 255;
    const int samples = alpha ? 4 : 3;
    TIFF* tiff = TIFFOpen(path.string().c_str(), "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<std::uint32_t>(layout.width));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<std::uint32_t>(layout.height));
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 5);
    if (alpha) {
        const std::uint16_t extra = EXTRASAMPLE_UNASSALPHA;
        TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    }
    if (layout.orientation) TIFFSetField(tiff, TIFFTAG_ORIENTATION, static_cast<std::uint16_t>(layout.orientation));
    if (!layout.icc_profile.empty())
        TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<std::uint32_t>(layout.icc_profile.size()),
                     layout.icc_profile.data());
    std::vector<std::uint8_t> row(static_cast<std::size_t>(layout.width * samples));
    for (int y = 0; y < layout.height; ++y) {
        for (int x = 0; x < layout.width; ++x)
            std::memcpy(&row[static_cast<std::size_t>(x * samples)],
                        &layout.rgba[static_cast<std::size_t>((y * layout.width + x) * 4)],
                        static_cast<std::size_t>(samples));
        TIFFWriteScanline(tiff, row.data(), static_cast<std::uint32_t>(y), 0);
    }
    TIFFClose(tiff);
    Bytes bytes;
    {
        // Closed before the file is removed: Windows removes no open file.
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::filesystem::remove(path);
    return bytes;
}
#endif

#ifdef TAVELIN_HEIF_READER
#ifdef __SANITIZE_ADDRESS__
// The HEVC encoder libheif writes the tests' HEIF files with keeps a block of
// its own to the end of the process; that is the encoder's, not the reader's.
extern "C" const char* __lsan_default_suppressions() { return "leak:libx265.so\n"; }
#endif

namespace {

heif_error append_bytes(heif_context*, const void* data, size_t size, void* user) {
    auto* out = static_cast<Bytes*>(user);
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    out->insert(out->end(), bytes, bytes + size);
    return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

}  // namespace

Bytes write_heif(const RgbaLayout& layout, bool avif) {
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    Bytes file;
    if (heif_context_get_encoder_for_format(context, avif ? heif_compression_AV1 : heif_compression_HEVC, &encoder)
            .code == heif_error_Ok) {
        heif_encoder_set_lossy_quality(encoder, 95);
        heif_image* image = nullptr;
        heif_image_create(layout.width, layout.height, heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image);
        heif_image_add_plane(image, heif_channel_interleaved, layout.width, layout.height, 8);
        int stride = 0;
        std::uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
        for (int y = 0; y < layout.height; ++y)
            for (int x = 0; x < layout.width; ++x)
                std::memcpy(plane + y * stride + x * 3,
                            &layout.rgba[static_cast<std::size_t>((y * layout.width + x) * 4)], 3);
        if (!layout.icc_profile.empty())
            heif_image_set_raw_color_profile(image, "prof", layout.icc_profile.data(), layout.icc_profile.size());
        heif_context_encode_image(context, image, encoder, nullptr, nullptr);
        heif_writer writer{1, append_bytes};
        heif_context_write(context, &writer, &file);
        heif_image_release(image);
        heif_encoder_release(encoder);
    }
    heif_context_free(context);
    return file;
}
#endif

}  // namespace tavelin::test
