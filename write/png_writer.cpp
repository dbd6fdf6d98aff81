#include "write/png_writer.h"

#include <png.h>

#include <csetjmp>
#include <vector>

#include "core/output_owner.h"
#include "file/binary_file.h"
#include "write/output_failure.h"
#include "write/pending_outputs.h"

namespace tavelin {

namespace {

// libpng reports errors by jumping back to the setjmp in encode_png. That
// function and the callbacks below hold only plain C data, so the jump leaves
// no C++ object half-destroyed; everything with a destructor lives in write_png.
void on_png_error(png_structp png, png_const_charp) { std::longjmp(png_jmpbuf(png), 1); }
void on_png_warning(png_structp, png_const_charp) {}

void on_png_write(png_structp png, png_bytep data, png_size_t length) {
    auto* file = static_cast<BinaryFile*>(png_get_io_ptr(png));
    // A failed write marks the file; close() then reports it.
    file->write_all(data, length);
}

void on_png_flush(png_structp) {}

bool encode_png(BinaryFile* file, png_uint_32 width, png_uint_32 height, png_bytepp rows) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, on_png_error, on_png_warning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, file, on_png_write, on_png_flush);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool encode_png_into(BinaryFile& file, const RgbPicture& picture) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.rgb.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height) * 3)
        return false;
    std::vector<png_bytep> rows(static_cast<std::size_t>(picture.height));
    for (int y = 0; y < picture.height; ++y)
        rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(picture.at(0, y));
    return encode_png(&file, static_cast<png_uint_32>(picture.width), static_cast<png_uint_32>(picture.height),
                      rows.data());
}

bool write_pending_png(const std::string& path, const RgbPicture& picture, std::uint64_t owner) {
    PendingFile pending = create_pending_output(path, owner);
    if (!pending.file.is_open()) return false;
    const bool encoded = encode_png_into(pending.file, picture);
    // Closed before anything removes it, which Windows requires.
    const bool written = pending.file.close() && encoded;
    if (!written) discard_pending_output(pending.slot);
    return written;
}

bool write_png(const std::string& path, const RgbPicture& picture, std::ostream& leftovers) {
    // A run of its own, so that its commit moves this file alone.
    const std::uint64_t owner = next_output_owner();
    const bool written = write_pending_png(path, picture, owner);
    const bool committed = written && commit_pending_outputs(owner);
    if (!committed) discard_pending_outputs(owner);
    report_leftovers(owner, leftovers);
    // The viewer names the file it could not write; the reason is not kept.
    (void)take_output_failure(owner);
    return committed;
}

}  // namespace tavelin
