/*
 * Turns a picture file or byte source into pixels, whole or fitted to a screen, and failures into
 * a reason text. The calls that take a path refuse a missing or oversized file, then pass it on as
 * a ByteSource. All routes meet in read_picture_rows, which picks a reader by the first bytes and
 * lets it push rows into the given receiver. The receiver's finish() is called only after an empty
 * reason came back.
 */
#include "read/load_picture.h"

#include <new>
#include <span>

#include "color/icc_to_srgb.h"
#include "core/messages.h"
#include "read/alpha_composite.h"
#include "read/bmp_any_reader.h"
#include "read/byte_source.h"
#include "read/fit_rows.h"
#include "read/gif_reader.h"
#include "read/jpeg_reader.h"
#include "read/optional_readers.h"
#include "read/format_detection.h"
#include "read/reader_limits.h"
#include "read/png_reader.h"
#include "read/rows_on_helper.h"
#include "read/whole_picture_rows.h"

namespace tavelin {

namespace {

// The reason a file cannot be read as a picture before any reader looks at it.
std::string refusal(const BytesOfFile& file) {
    if (!file.is_open()) return std::string(msg::reason_no_file);
    // A file of exactly max_picture_file_bytes is still read.
    if (file.size() > static_cast<std::uint64_t>(max_picture_file_bytes))
        return std::string(msg::reason_file_too_large);
    return {};
}

std::string read_rows_of_format(ByteSource& bytes, PictureRows& rows) {
    std::uint8_t first[format_signature_bytes] = {};
    const std::size_t got = bytes.read_at(0, first, sizeof first);
    // A file shorter than the signature buffer gives a smaller count, so detection sees just the
    // bytes that were read.
    const PictureFormat format = detect_picture_format(std::span(first, got));
    switch (format) {
    case PictureFormat::png: return read_png(bytes, rows);
    case PictureFormat::jpeg: return read_jpeg(bytes, rows);
    case PictureFormat::gif: return read_gif(bytes, rows);
    case PictureFormat::bmp: return read_any_bmp(bytes, rows);
    case PictureFormat::webp:
    case PictureFormat::heif:
    case PictureFormat::avif:
    case PictureFormat::tiff:
    case PictureFormat::jpeg_xl:
        // A null reader means this build has none, so the reason names the format instead; JPEG XL
        // ends there, as optional_reader has no case for it.
        if (const PictureReader reader = optional_reader(format)) return reader(bytes, rows);
        return format_message(msg::reason_format_not_read, picture_format_name(format));
    case PictureFormat::unknown: break;
    }
    return std::string(msg::reason_unknown_format);
}

}  // namespace

std::string read_picture_rows(ByteSource& bytes, PictureRows& rows) {
    // Only the profile library that did not load becomes a reason here; std::bad_alloc passes
    // through to the callers.
    try {
        return read_rows_of_format(bytes, rows);
    } catch (const ProfileLibraryNotLoaded& e) {
        return format_message(msg::reason_profile_library_not_loaded, e.what());
    }
}

DecodedPicture decode_picture(const std::uint8_t* data, std::size_t size) {
    return decode_whole(read_picture_rows, data, size);
}

DecodedPicture read_picture_file(const std::string& path) {
    try {
        BytesOfFile file(path);
        if (std::string refused = refusal(file); !refused.empty()) return decode_failure(std::move(refused));
        WholePictureRows rows;
        if (std::string error = read_picture_rows(file, rows); !error.empty()) return decode_failure(std::move(error));
        return {rows.finish(), {}};
    } catch (const std::bad_alloc&) {
        return decode_failure(std::string(msg::reason_no_memory));
    }
}

FittedPicture fit_picture_bytes(ByteSource& bytes, const FitSettings& settings, bool keep_screen_size,
                                unsigned threads) {
    try {
        FitRows rows(settings, keep_screen_size);
        if (threads < 2) {
            if (std::string error = read_picture_rows(bytes, rows); !error.empty()) return {{}, std::move(error)};
            return {rows.finish(), {}};
        }
        // Declared after rows, so on an early return the helper is destroyed first, while the rows
        // it refers to still exist.
        RowsOnHelper helper(rows);
        if (std::string error = read_picture_rows(bytes, helper); !error.empty()) return {{}, std::move(error)};
        // Has to precede rows.finish(): what was handed to the helper must have reached the
        // resampler before the picture is taken from it.
        helper.finish();
        return {rows.finish(), {}};
    } catch (const std::bad_alloc&) {
        return {{}, std::string(msg::reason_no_memory)};
    }
}

FittedPicture read_and_fit_picture(const std::string& path, const FitSettings& settings, bool keep_screen_size,
                                   unsigned threads) {
    try {
        BytesOfFile file(path);
        if (std::string refused = refusal(file); !refused.empty()) return {{}, std::move(refused)};
        return fit_picture_bytes(file, settings, keep_screen_size, threads);
    } catch (const std::bad_alloc&) {
        return {{}, std::string(msg::reason_no_memory)};
    }
}

FittedPicture read_source_picture(const std::string& path) {
    DecodedPicture decoded = read_picture_file(path);
    if (!decoded.ok()) return {{}, std::move(decoded.error)};
    // read_picture_file reports its own memory failure as a reason, so this catch serves the
    // compositing, which runs while the decoded picture is still held.
    try {
        return {lay_over_background(decoded.picture, Rgb8{0, 0, 0}), {}};
    } catch (const std::bad_alloc&) {
        return {{}, std::string(msg::reason_no_memory)};
    }
}

}  // namespace tavelin
