#include "image/load_picture.h"

#include <new>
#include <span>
#include <vector>

#include "core/messages.h"
#include "image/alpha_composite.h"
#include "image/binary_file.h"
#include "image/bmp_any_reader.h"
#include "image/fit_picture.h"
#include "image/gif_reader.h"
#include "image/jpeg_reader.h"
#include "image/picture_format.h"
#include "image/picture_limits.h"
#include "image/png_reader.h"

namespace tavelin {

namespace {

struct FileContents {
    std::vector<std::uint8_t> bytes;
    std::string error;
};

FileContents read_whole_file(const std::string& path) {
    BinaryFile file = BinaryFile::open_read(path);
    if (!file.is_open()) return {{}, std::string(msg::reason_no_file)};
    const std::int64_t size = file.size();
    if (size < 0) return {{}, std::string(msg::reason_no_file)};
    if (size > max_picture_file_bytes) return {{}, std::string(msg::reason_file_too_large)};
    FileContents contents;
    contents.bytes.resize(static_cast<std::size_t>(size));
    if (!file.read_exact(contents.bytes.data(), contents.bytes.size())) return {{}, std::string(msg::reason_no_file)};
    return contents;
}

}  // namespace

DecodedPicture decode_picture(const std::uint8_t* data, std::size_t size) {
    switch (detect_picture_format(std::span(data, size))) {
    case PictureFormat::png: return decode_png(data, size);
    case PictureFormat::jpeg: return decode_jpeg(data, size);
    case PictureFormat::gif: return decode_gif(data, size);
    case PictureFormat::bmp: return decode_any_bmp(data, size);
    case PictureFormat::unknown: break;
    }
    return decode_failure(std::string(msg::reason_unknown_format));
}

DecodedPicture read_picture_file(const std::string& path) {
    try {
        FileContents file = read_whole_file(path);
        if (!file.error.empty()) return decode_failure(std::move(file.error));
        return decode_picture(file.bytes.data(), file.bytes.size());
    } catch (const std::bad_alloc&) {
        return decode_failure(std::string(msg::reason_no_memory));
    }
}

FittedPicture read_and_fit_picture(const std::string& path, const FitSettings& settings, bool keep_screen_size) {
    DecodedPicture decoded = read_picture_file(path);
    if (!decoded.ok()) return {{}, std::move(decoded.error)};
    try {
        const RgbPicture flat = lay_over_background(decoded.picture, settings.background);
        decoded.picture = RgbaPicture();
        FitSettings target = settings;
        if (keep_screen_size && (flat.width == 320 || flat.width == 640) && (flat.height == 200 || flat.height == 400)) {
            target.width = flat.width;
            target.height = flat.height;
        }
        return {fit_picture(flat, target), {}};
    } catch (const std::bad_alloc&) {
        return {{}, std::string(msg::reason_no_memory)};
    }
}

FittedPicture read_source_picture(const std::string& path) {
    DecodedPicture decoded = read_picture_file(path);
    if (!decoded.ok()) return {{}, std::move(decoded.error)};
    try {
        return {lay_over_background(decoded.picture, Rgb8{0, 0, 0}), {}};
    } catch (const std::bad_alloc&) {
        return {{}, std::string(msg::reason_no_memory)};
    }
}

}  // namespace tavelin
