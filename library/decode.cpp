// tavelin::api::decode: the viewer's decoders (shr/) run on bytes in memory,
// the picture laid out as the display shows it (draw/), handed back as RGBA;
// and tavelin::api::group_files, the files that make one picture.
#include <new>
#include <optional>

#include "core/messages.h"
#include "draw/sheet_layout.h"
#include "shr/shr_picture_file.h"
#include "tavelin/tavelin.hpp"

namespace tavelin::api {

// Turns one file, or two that make one picture, into opaque RGBA pixels at the scale asked for.
// decode_group() decodes each file, joins the results, checks the enlarged size and only then
// enlarges. The first step that fails ends the call with an outcome and a failure line.
static_assert(largest_decode_scale == largest_scale);
static_assert(largest_decoded_side == largest_view_side);

namespace {

// The outcome a decoder's message pattern stands for.
DecodeOutcome outcome_of(std::string_view pattern) {
    // Patterns are compared by their text, so this needs the decoder's error before
    // format_message() has filled in a name. A pattern not listed here counts as damaged.
    if (pattern == msg::picture_unknown_kind || pattern == msg::bmp_not_preview) return DecodeOutcome::unknown_kind;
    if (pattern == msg::picture_screen_size || pattern == msg::picture_3200_size) return DecodeOutcome::wrong_size;
    return DecodeOutcome::damaged;
}

DecodeResult refused(DecodeOutcome outcome, std::string line) {
    DecodeResult result;
    result.outcome = outcome;
    result.messages.push_back({MessageKind::failure, std::move(line)});
    return result;
}

// The bytes a file was given, or none when they are missing.
std::optional<ByteView> bytes_of(const ShownFile& file) {
    // A null pointer with size 0 is an empty file, left for the decoder to judge; with any other
    // size it is an invalid argument.
    if (!file.bytes) return file.size == 0 ? std::optional<ByteView>{ByteView{}} : std::nullopt;
    return ByteView{file.bytes, file.size};
}

DecodeResult decoded(const RgbPicture& shown) {
    DecodeResult result;
    result.outcome = DecodeOutcome::decoded;
    result.width = shown.width;
    result.height = shown.height;
    // The count comes from the buffer: 6 RGB bytes are 2 pixels and make 8 RGBA bytes.
    const std::size_t pixels = shown.rgb.size() / 3;
    result.rgba.resize(pixels * 4);
    for (std::size_t i = 0; i < pixels; ++i) {
        result.rgba[i * 4] = shown.rgb[i * 3];
        result.rgba[i * 4 + 1] = shown.rgb[i * 3 + 1];
        result.rgba[i * 4 + 2] = shown.rgb[i * 3 + 2];
        result.rgba[i * 4 + 3] = 255;
    }
    return result;
}

DecodeResult decode_group(const ShownPicture& picture, const DecodeOptions& options) {
    if (options.scale < 1 || options.scale > largest_decode_scale)
        return refused(DecodeOutcome::invalid_argument, std::string(msg::library_bad_scale));
    const Join join = picture.join;
    std::vector<const ShownFile*> files{&picture.file};
    // The second file is looked at only for a join, and the order here is the order
    // join_pictures() receives.
    if (join != Join::single) files.push_back(&picture.second);
    std::vector<RgbPicture> pictures;
    for (const ShownFile* file : files) {
        const std::optional<ByteView> bytes = bytes_of(*file);
        if (!bytes) return refused(DecodeOutcome::invalid_argument, format_message(msg::library_no_bytes, file->name));
        Decoded<RgbPicture> one = decode_picture_bytes(*bytes, file->name);
        if (!one.ok()) return refused(outcome_of(one.error), format_message(one.error, file->name));
        pictures.push_back(std::move(one.picture));
    }
    Decoded<RgbPicture> shown = join_pictures(join, std::move(pictures), picture.file.name);
    // Unlike a decoder's error, this one is passed on as a finished line.
    if (!shown.ok()) return refused(DecodeOutcome::pair_mismatch, std::move(shown.error));
    const ViewLayout layout{options.scale, options.aspect, false};
    const ViewSize size = view_size(shown.picture.width, shown.picture.height, layout);
    // Tested on the computed size, before enlarge_picture() has to make a picture that large.
    if (size.width > largest_decoded_side || size.height > largest_decoded_side)
        return refused(DecodeOutcome::too_large, format_message(msg::decode_too_large, picture.file.name));
    if (options.scale == 1 && !options.aspect) return decoded(shown.picture);
    return decoded(enlarge_picture(shown.picture, layout));
}

}  // namespace

DecodeResult decode(const ShownPicture& picture, const DecodeOptions& options) noexcept {
    try {
        return decode_group(picture, options);
    } catch (const std::bad_alloc&) {
        DecodeResult result;
        // Set before the message is tried, so the outcome survives if that allocation fails too.
        result.outcome = DecodeOutcome::out_of_memory;
        try {
            result.messages.push_back({MessageKind::failure, std::string(msg::not_enough_memory)});
        } catch (const std::bad_alloc&) {
        }
        return result;
    }
}

std::vector<FileGroup> group_files(const std::vector<std::string>& names) { return group_file_names(names); }

}  // namespace tavelin::api
