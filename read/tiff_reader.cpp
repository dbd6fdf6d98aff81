// TIFF pictures through libtiff: the first image of the file, of any kind its
// RGBA interface takes (strips or tiles; bilevel, grey, palette, RGB, CMYK or
// YCbCr; 1 to 16 bits; uncompressed, LZW, Deflate, PackBits, JPEG...), handed
// on a band of rows at a time. The Orientation tag goes with the rows (its
// values are those of EXIF), an embedded colour profile turns them into sRGB.
// Errors come through the handler of this file's options, never a global one,
// so pictures read on several threads keep their messages apart. Its functions
// are called through a table (core/library_calls.h): where the build opens
// libtiff when a TIFF file is read, a run that reads none never loads it, nor
// the compression libraries it pulls in.
#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include <tiffio.h>

#include "color/icc_to_srgb.h"
#include "core/messages.h"
#include "read/byte_source.h"
#include "core/library_calls.h"
#include "read/optional_readers.h"
#include "read/reader_limits.h"

namespace tavelin {

namespace {

// Rows decoded at once: a band of the picture, never the whole of it.
constexpr std::uint32_t band_rows = 32;
// No single allocation libtiff makes for one file may be larger (a strip or
// tile its fields declare): a damaged file cannot ask for more.
constexpr tmsize_t largest_allocation = tmsize_t{256} << 20;

struct TiffFile {
    ByteCursor cursor;
    char error[200] = "unknown error";
    bool failed = false;
};

int on_error(TIFF*, void* user, const char*, const char* format, va_list arguments) {
    auto* file = static_cast<TiffFile*>(user);
    if (!file->failed) std::vsnprintf(file->error, sizeof file->error, format, arguments);
    file->failed = true;
    return 1;  // handled: libtiff's own handler prints nothing
}

int on_warning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

tmsize_t read_from(thandle_t user, void* out, tmsize_t size) {
    auto* file = static_cast<TiffFile*>(user);
    return static_cast<tmsize_t>(file->cursor.take(out, size < 0 ? 0 : static_cast<std::size_t>(size)));
}
tmsize_t refuse_write(thandle_t, void*, tmsize_t) { return 0; }
toff_t seek_to(thandle_t user, toff_t offset, int whence) {
    auto* file = static_cast<TiffFile*>(user);
    const std::uint64_t base = whence == SEEK_CUR   ? file->cursor.at
                               : whence == SEEK_END ? file->cursor.source.size()
                                                    : 0;
    file->cursor.at = base + offset;
    return file->cursor.at;
}
int close_nothing(thandle_t) { return 0; }
toff_t size_of(thandle_t user) { return static_cast<TiffFile*>(user)->cursor.source.size(); }
int map_nothing(thandle_t, void**, toff_t*) { return 0; }
void unmap_nothing(thandle_t, void*, toff_t) {}

// Every function of libtiff the reader calls.
#define TAVELIN_TIFF_CALLS(call)                                                                                     \
    call(TIFFOpenOptionsAlloc) call(TIFFOpenOptionsFree) call(TIFFOpenOptionsSetErrorHandlerExtR)                    \
        call(TIFFOpenOptionsSetWarningHandlerExtR) call(TIFFOpenOptionsSetMaxSingleMemAlloc) call(TIFFClientOpenExt) \
            call(TIFFClose) call(TIFFGetField) call(TIFFGetFieldDefaulted) call(TIFFSetField) call(TIFFRGBAImageOK)  \
                call(TIFFRGBAImageBegin) call(TIFFRGBAImageGet) call(TIFFRGBAImageEnd)

TAVELIN_CALL_TABLE(Tiff, TAVELIN_TIFF_CALLS)

// libtiff's pixels are packed A B G R from the high byte down; with an alpha
// sample, colours are multiplied by it, and are taken back to straight alpha.
void band_to_rgba(const std::uint32_t* packed, std::uint8_t* rgba, std::size_t pixels) {
    for (std::size_t p = 0; p < pixels; ++p) {
        const std::uint32_t v = packed[p];
        const std::uint32_t a = TIFFGetA(v);
        std::uint32_t c[3] = {TIFFGetR(v), TIFFGetG(v), TIFFGetB(v)};
        if (a != 0 && a != 255)
            for (std::uint32_t& channel : c) channel = std::min<std::uint32_t>(255, (channel * 255 + a / 2) / a);
        rgba[p * 4] = static_cast<std::uint8_t>(c[0]);
        rgba[p * 4 + 1] = static_cast<std::uint8_t>(c[1]);
        rgba[p * 4 + 2] = static_cast<std::uint8_t>(c[2]);
        rgba[p * 4 + 3] = static_cast<std::uint8_t>(a);
    }
}

ProfileToSrgb profile_of(const Tiff& calls, TIFF* tiff) {
    std::uint32_t size = 0;
    void* data = nullptr;
    if (!calls.TIFFGetField(tiff, TIFFTAG_ICCPROFILE, &size, &data) || !data || size == 0) return {};
    return ProfileToSrgb::for_rgba(std::span(static_cast<const std::uint8_t*>(data), size));
}

std::string read_rows(const Tiff& calls, TIFF* tiff, TiffFile& file, PictureRows& rows) {
    std::uint32_t width = 0, height = 0;
    std::uint16_t orientation = ORIENTATION_TOPLEFT;
    calls.TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &width);
    calls.TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &height);
    calls.TIFFGetFieldDefaulted(tiff, TIFFTAG_ORIENTATION, &orientation);
    if (!picture_size_allowed(width, height)) return too_large_reason(width, height);
    if (orientation < 1 || orientation > 8) orientation = ORIENTATION_TOPLEFT;
    // The rows are handed on as stored, the orientation with them: libtiff is
    // told the picture is stored upright so it turns nothing itself.
    calls.TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    char why[1024] = "";
    if (!calls.TIFFRGBAImageOK(tiff, why)) return format_message(msg::reason_damaged_tiff, why);
    TIFFRGBAImage image{};
    if (!calls.TIFFRGBAImageBegin(&image, tiff, 0, why)) return format_message(msg::reason_damaged_tiff, why);
    const std::unique_ptr<TIFFRGBAImage, decltype(calls.TIFFRGBAImageEnd)> ending(&image, calls.TIFFRGBAImageEnd);
    image.req_orientation = ORIENTATION_TOPLEFT;
    const ProfileToSrgb profile = profile_of(calls, tiff);

    const int w = static_cast<int>(width), h = static_cast<int>(height);
    rows.begin({w, h, w, h, 1, orientation});
    std::vector<std::uint32_t> band(std::size_t{width} * band_rows);
    std::vector<std::uint8_t> rgba(std::size_t{width} * 4);
    for (std::uint32_t top = 0; top < height; top += band_rows) {
        const std::uint32_t count = std::min(band_rows, height - top);
        image.row_offset = static_cast<int>(top);
        image.col_offset = 0;
        if (!calls.TIFFRGBAImageGet(&image, band.data(), width, count) || file.failed)
            return format_message(msg::reason_damaged_tiff, file.error);
        for (std::uint32_t r = 0; r < count; ++r) {
            band_to_rgba(band.data() + std::size_t{r} * width, rgba.data(), width);
            if (profile.usable()) profile.convert_rgba(rgba.data(), width);
            rows.take(static_cast<int>(top + r), 0, 1, rgba.data(), w);
        }
    }
    return {};
}

}  // namespace

std::string read_tiff(ByteSource& bytes, PictureRows& rows) {
    const Tiff calls;
    if (const std::string missing = calls.missing(); !missing.empty())
        return format_message(msg::reason_library_not_loaded, {"TIFF", missing});
    TiffFile file{ByteCursor{bytes}};
    const std::unique_ptr<TIFFOpenOptions, decltype(calls.TIFFOpenOptionsFree)> options(calls.TIFFOpenOptionsAlloc(),
                                                                                        calls.TIFFOpenOptionsFree);
    if (!options) throw std::bad_alloc();
    calls.TIFFOpenOptionsSetErrorHandlerExtR(options.get(), on_error, &file);
    calls.TIFFOpenOptionsSetWarningHandlerExtR(options.get(), on_warning, &file);
    calls.TIFFOpenOptionsSetMaxSingleMemAlloc(options.get(), largest_allocation);
    // "rm": read only, and never map the file (it is read through the source).
    const std::unique_ptr<TIFF, decltype(calls.TIFFClose)> tiff(
        calls.TIFFClientOpenExt("picture", "rm", &file, read_from, refuse_write, seek_to, close_nothing, size_of,
                                map_nothing, unmap_nothing, options.get()),
        calls.TIFFClose);
    if (!tiff) return format_message(msg::reason_damaged_tiff, file.error);
    return read_rows(calls, tiff.get(), file, rows);
}

}  // namespace tavelin
