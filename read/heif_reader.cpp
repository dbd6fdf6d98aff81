// HEIF and AVIF pictures (a phone's HEIC photos among them) through libheif:
// the primary image, decoded by the HEVC or AV1 decoder libheif has, turned
// and mirrored as the file's own transforms say (libheif applies them, so the
// rows go on upright and an EXIF orientation, which those transforms supersede,
// is not applied again), alpha kept, an embedded ICC profile turned into sRGB.
// libheif decodes the image whole; its rows are handed on from that image.
// Its functions are called through a table (core/library_calls.h): where the
// build opens libheif when a HEIF or AVIF file is read, a run that reads none
// never loads it, nor the HEVC and AV1 codecs it pulls in.
#include <cstring>
#include <memory>
#include <span>
#include <vector>

#include <libheif/heif.h>

#include "color/icc_to_srgb.h"
#include "core/messages.h"
#include "read/byte_source.h"
#include "core/library_calls.h"
#include "read/optional_readers.h"
#include "read/reader_limits.h"

namespace tavelin {

namespace {

std::int64_t position_of(void* user) { return static_cast<std::int64_t>(static_cast<ByteCursor*>(user)->at); }

int read_into(void* out, size_t size, void* user) {
    if (size == 0) return 0;  // libheif asks for nothing at times, with no buffer
    auto* cursor = static_cast<ByteCursor*>(user);
    return cursor->take(out, size) == size ? 0 : 1;
}

int seek_to(std::int64_t position, void* user) {
    auto* cursor = static_cast<ByteCursor*>(user);
    if (position < 0 || static_cast<std::uint64_t>(position) > cursor->source.size()) return 1;
    cursor->at = static_cast<std::uint64_t>(position);
    return 0;
}

heif_reader_grow_status wait_for_size(std::int64_t size, void* user) {
    const auto* cursor = static_cast<ByteCursor*>(user);
    return size >= 0 && static_cast<std::uint64_t>(size) <= cursor->source.size()
               ? heif_reader_grow_status_size_reached
               : heif_reader_grow_status_size_beyond_eof;
}

constexpr heif_reader source_reader{1, position_of, read_into, seek_to, wait_for_size};

// Every function of libheif the reader calls.
#define TAVELIN_HEIF_CALLS(call)                                                                                   \
    call(heif_context_alloc) call(heif_context_free) call(heif_context_set_maximum_image_size_limit)               \
        call(heif_context_read_from_reader) call(heif_context_get_primary_image_handle)                            \
            call(heif_image_handle_release) call(heif_image_handle_get_width) call(heif_image_handle_get_height)   \
                call(heif_image_handle_get_color_profile_type) call(heif_image_handle_get_raw_color_profile_size)  \
                    call(heif_image_handle_get_raw_color_profile) call(heif_decode_image) call(heif_image_release) \
                        call(heif_image_get_plane_readonly) call(heif_image_get_width) call(heif_image_get_height)

TAVELIN_CALL_TABLE(Heif, TAVELIN_HEIF_CALLS)

// The reason for a library error: a codec the build lacks is a format it does
// not read; running out of memory is the run's memory failure.
std::string reason(const heif_error& error, std::string_view format) {
    if (error.code == heif_error_Memory_allocation_error) throw std::bad_alloc();
    if (error.code == heif_error_Unsupported_feature && error.subcode == heif_suberror_Unsupported_codec)
        return format_message(msg::reason_format_not_read, format);
    return format_message(msg::reason_damaged_heif, format, error.message ? error.message : "unknown error");
}

ProfileToSrgb profile_of(const Heif& heif, const heif_image_handle* handle) {
    const heif_color_profile_type type = heif.heif_image_handle_get_color_profile_type(handle);
    if (type != heif_color_profile_type_prof && type != heif_color_profile_type_rICC) return {};
    const std::size_t size = heif.heif_image_handle_get_raw_color_profile_size(handle);
    if (size == 0 || size > max_metadata_bytes) return {};
    std::vector<std::uint8_t> profile(size);
    if (heif.heif_image_handle_get_raw_color_profile(handle, profile.data()).code != heif_error_Ok) return {};
    return ProfileToSrgb::for_rgba(profile);
}

std::string_view format_of(ByteSource& bytes) {
    std::uint8_t first[format_signature_bytes] = {};
    const std::size_t got = bytes.read_at(0, first, sizeof first);
    return picture_format_name(detect_picture_format(std::span(first, got)));
}

}  // namespace

std::string read_heif(ByteSource& bytes, PictureRows& rows) {
    const std::string_view format = format_of(bytes);
    const Heif heif;
    if (const std::string missing = heif.missing(); !missing.empty())
        return format_message(msg::reason_library_not_loaded, {format, missing});
    ByteCursor cursor{bytes};
    const std::unique_ptr<heif_context, decltype(heif.heif_context_free)> context(heif.heif_context_alloc(),
                                                                                  heif.heif_context_free);
    if (!context) throw std::bad_alloc();
    heif.heif_context_set_maximum_image_size_limit(context.get(), static_cast<int>(max_picture_side));
    if (const heif_error e = heif.heif_context_read_from_reader(context.get(), &source_reader, &cursor, nullptr);
        e.code != heif_error_Ok)
        return reason(e, format);
    heif_image_handle* raw_handle = nullptr;
    if (const heif_error e = heif.heif_context_get_primary_image_handle(context.get(), &raw_handle);
        e.code != heif_error_Ok)
        return reason(e, format);
    const std::unique_ptr<heif_image_handle, decltype(heif.heif_image_handle_release)> handle(
        raw_handle, heif.heif_image_handle_release);
    const int width = heif.heif_image_handle_get_width(handle.get());
    const int height = heif.heif_image_handle_get_height(handle.get());
    if (!picture_size_allowed(width, height)) return too_large_reason(width, height);

    heif_image* raw_image = nullptr;
    if (const heif_error e = heif.heif_decode_image(handle.get(), &raw_image, heif_colorspace_RGB,
                                                    heif_chroma_interleaved_RGBA, nullptr);
        e.code != heif_error_Ok)
        return reason(e, format);
    const std::unique_ptr<heif_image, decltype(heif.heif_image_release)> image(raw_image, heif.heif_image_release);
    int stride = 0;
    const std::uint8_t* plane = heif.heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
    const int decoded_width = heif.heif_image_get_width(image.get(), heif_channel_interleaved);
    const int decoded_height = heif.heif_image_get_height(image.get(), heif_channel_interleaved);
    if (!plane || decoded_width != width || decoded_height != height)
        return format_message(msg::reason_damaged_heif, format, "the decoded picture is not the size declared");
    const ProfileToSrgb profile = profile_of(heif, handle.get());

    rows.begin({width, height, width, height, 1, 1});
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        std::memcpy(rgba.data(), plane + static_cast<std::ptrdiff_t>(y) * stride, rgba.size());
        if (profile.usable()) profile.convert_rgba(rgba.data(), static_cast<std::size_t>(width));
        rows.take(y, 0, 1, rgba.data(), width);
    }
    return {};
}

}  // namespace tavelin
