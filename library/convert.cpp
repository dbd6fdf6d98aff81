// tavelin::api::convert: the picture taken the way the command line takes a
// file of the same bytes, converted on a run whose lines and files go to a
// sink as they are made: the caller's, or one that keeps them in the Result.
#include <algorithm>
#include <new>
#include <optional>
#include <span>
#include <string_view>

#include "core/messages.h"
#include "read/bmp_reader.h"
#include "read/byte_source.h"
#include "read/fit_rows.h"
#include "read/load_picture.h"
#include "read/format_detection.h"
#include "read/reader_limits.h"
#include "library/conversion.h"
#include "library/settings_mapping.h"
#include "library/sink_outputs.h"
#include "tavelin/tavelin.hpp"

namespace tavelin::api {

namespace {

// Converts one caller's picture by one of two routes: BMP data handed to the cascade as it stands,
// or pixels of a screen size given to the cascade or to an optimised mode. convert_to() checks the
// options, lets screen_bmp_of() choose the route, ties the run's names and format to the sink, and
// has run_conversion() do the work. On the pixel route the cheapest source is tried first: the
// caller's own buffer, then a plain copy, then the resampler. The public convert() functions turn
// a failed allocation into an out_of_memory outcome; the one without a sink calls the other with a
// sink that fills its Result.
bool is_screen_size(int width, int height) {
    return (width == 320 || width == 640) && (height == 200 || height == 400);
}

// Pixels of the size they would be fitted to: opaque, the resampler would
// give them back unchanged.
bool of_fitted_size(const Picture& picture, const FitSettings& fit, bool keep_screen_size) {
    // With keep_screen_size a 640 by 400 picture counts as fitted even when fit asks for 320 by
    // 200; without it only an exact 320 by 200 does.
    const bool kept = keep_screen_size && is_screen_size(picture.width, picture.height);
    return kept || (picture.width == fit.width && picture.height == fit.height);
}

// Packed RGB pixels of the fitted size are read where the caller holds them.
std::optional<FittedPixels> rgb_in_place(const Picture& picture, const FitSettings& fit, bool keep_screen_size) {
    // Whatever is turned away here, a null pointer or a size of zero or less included, goes on to
    // the other pixel paths, which give the reason when they fail too.
    if (picture.file || !picture.pixels || picture.format != PixelFormat::rgb || picture.width <= 0 ||
        picture.height <= 0 || !of_fitted_size(picture, fit, keep_screen_size))
        return std::nullopt;
    // FittedPixels is given no stride, so the rows must lie end to end: at 320 pixels wide the
    // stride may be 0 or 960, while padded rows of 964 bytes have to be copied.
    if (picture.stride != 0 && picture.stride != static_cast<std::size_t>(picture.width) * 3) return std::nullopt;
    return FittedPixels{picture.width, picture.height, picture.pixels};
}

// Opaque pixels of the fitted size as they stand, in rows of their own.
std::optional<RgbPicture> pixels_as_they_stand(const Picture& picture, const FitSettings& fit, bool keep_screen_size,
                                               std::size_t stride) {
    // An empty answer is not an error: it sends the picture to the resampler. The stride is the
    // one fit_pixels() worked out, so 0 for packed rows has been replaced before this point.
    if (!of_fitted_size(picture, fit, keep_screen_size)) return std::nullopt;
    const std::size_t channels = picture.format == PixelFormat::rgba ? 4 : 3;
    const auto width = static_cast<std::size_t>(picture.width);
    RgbPicture shown(picture.width, picture.height);
    for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y) {
        const std::uint8_t* from = picture.pixels + y * stride;
        std::uint8_t* to = shown.rgb.data() + y * width * 3;
        if (channels == 3) {
            std::copy_n(from, width * 3, to);
            continue;
        }
        for (std::size_t x = 0; x < width; ++x, from += 4, to += 3) {
            // One pixel that is not fully opaque drops the whole copy, and fit_pixels() starts
            // again from the first row with the alpha values in place.
            if (from[3] != 255) return std::nullopt;
            std::copy_n(from, 3, to);
        }
    }
    return shown;
}

// The pixels handed to the resampler as a reader hands on a file's rows.
FittedPicture fit_pixels(const Picture& picture, const FitSettings& fit, bool keep_screen_size) {
    const std::size_t channels = picture.format == PixelFormat::rgba ? 4 : 3;
    const std::size_t width = picture.width > 0 ? static_cast<std::size_t>(picture.width) : 0;
    // A stride of 0 means packed rows: 320 RGBA pixels give 1280 bytes. A stride shorter than a
    // row is refused below along with missing pixels. A negative width became 0 above, as the cast
    // would have made it huge.
    const std::size_t stride = picture.stride != 0 ? picture.stride : width * channels;
    if (!picture.pixels || width == 0 || picture.height <= 0 || stride < width * channels)
        return {{}, std::string(msg::reason_no_pixels)};
    // The size limit comes before the copy and the row buffer, whose allocations grow with the
    // width and height the caller states.
    if (!picture_size_allowed(picture.width, picture.height))
        return {{}, too_large_reason(picture.width, picture.height)};
    if (std::optional<RgbPicture> shown = pixels_as_they_stand(picture, fit, keep_screen_size, stride))
        return {std::move(*shown), {}};
    FitRows rows(fit, keep_screen_size);
    rows.begin(RowsLayout{picture.width, picture.height, picture.width, picture.height, 1, 1});
    // One RGBA row serves for all the RGB rows and is overwritten each time, so take() must be
    // done with it when it returns.
    std::vector<std::uint8_t> rgba(width * 4);
    for (int y = 0; y < picture.height; ++y) {
        const std::uint8_t* from = picture.pixels + static_cast<std::size_t>(y) * stride;
        if (channels == 4) {
            rows.take(y, 0, 1, from, picture.width);
            continue;
        }
        for (std::size_t x = 0; x < width; ++x) {
            std::copy_n(from + x * 3, 3, rgba.begin() + static_cast<std::ptrdiff_t>(x * 4));
            rgba[x * 4 + 3] = 255;
        }
        rows.take(y, 0, 1, rgba.data(), picture.width);
    }
    return {rows.finish(), {}};
}

// The pieces of a BMP handed over as it stands, read by the stages where the
// caller holds them.
PictureBytes bmp_of_pieces(const Picture& picture) {
    PictureBytes held;
    // A missing file still gives a value, so the picture stays on the BMP route and the cascade
    // answers for it.
    if (picture.bmp_missing) return held;
    held.present = true;
    held.file_size = picture.bmp_file_size;
    for (std::size_t i = 0; i < picture.bmp_piece_count; ++i) {
        const FilePiece& piece = picture.bmp_pieces[i];
        // The pieces point into the caller's memory, which has to stay in place until the run is
        // over.
        held.pieces.push_back(PictureBytes::Piece::viewing(piece.at, piece.bytes, piece.size));
    }
    return held;
}

// Bytes detected as none of these three stay on the BMP route, where the cascade gives the verdict
// on them.
bool is_other_format(PictureFormat format) {
    return format == PictureFormat::png || format == PictureFormat::jpeg || format == PictureFormat::gif;
}

// The BMP the cascade takes as it stands, when the picture goes that way: a
// file of the command line's own route and no other mode, fit or size asked.
std::optional<PictureBytes> screen_bmp_of(const Picture& picture, const Options& options) {
    // This comes before the options are looked at, so mode, fit and size have no say over a BMP
    // handed over as it stands.
    if (picture.bmp_as_is) return bmp_of_pieces(picture);
    if (!picture.file) return std::nullopt;
    const std::span<const std::uint8_t> bytes(picture.file, picture.file_size);
    const PictureFormat format = detect_picture_format(bytes);
    const bool fit_asked = options.size || options.fit;
    if (is_other_format(format) || (options.mode != Mode::by_picture && options.mode != Mode::cascade))
        return std::nullopt;
    if (options.mode == Mode::by_picture && fit_asked) return std::nullopt;
    PictureBytes held = PictureBytes::from_bytes({bytes.begin(), bytes.end()});
    // A fit request gets this far only with Mode::cascade. A BMP the screen reader accepts is then
    // converted unfitted; one it declines is fitted first and reaches the cascade as pixels.
    if (fit_asked && format == PictureFormat::bmp && screen_reader_declines(held)) return std::nullopt;
    return held;
}

ConversionEnd input_unreadable(const std::string& name, const std::string& reason) {
    return {ConversionResult::result_input_error,
            {{MessageKind::failure, format_message(msg::input_unreadable, name) + reason + '\n'}}};
}

ConversionEnd run_conversion(ConversionRun& run, const Picture& picture, std::optional<PictureBytes> bmp,
                             const Options& options) {
    if (bmp) return convert_bmp(run, std::move(*bmp));
    const Mode mode = options.mode == Mode::by_picture ? Mode::automatic : options.mode;
    const bool optimised = mode != Mode::cascade;
    const FitSettings fit = fit_settings_of(options);
    // A screen size is kept only for the optimised modes, and a size the caller names overrides
    // it. The cascade's pixels are brought to the size in fit.
    const bool keep_screen_size = optimised && !options.size;
    const auto convert_pixels = [&](FittedPixels pixels) {
        if (optimised)
            return convert_optimised_mode(run, pixels, picture_mode_of(mode), dither_of(options.dither),
                                          options.input_name);
        return convert_fitted(run, pixels, options.input_name);
    };
    if (const std::optional<FittedPixels> in_place = rgb_in_place(picture, fit, keep_screen_size))
        return convert_pixels(*in_place);
    // Owns the fitted pixels until the conversion below has returned.
    FittedPicture fitted;
    if (picture.file) {
        BytesInMemory bytes(picture.file, picture.file_size);
        fitted = fit_picture_bytes(bytes, fit, keep_screen_size);
    } else {
        fitted = fit_pixels(picture, fit, keep_screen_size);
    }
    if (!fitted.ok()) return input_unreadable(options.input_name, fitted.error);
    return convert_pixels(fitted.picture);
}

Outcome outcome_of(ConversionResult result) {
    switch (result) {
    case ConversionResult::result_ok: return Outcome::converted;
    case ConversionResult::result_input_error: return Outcome::input_error;
    case ConversionResult::result_output_error: return Outcome::output_error;
    case ConversionResult::result_not_applicable: return Outcome::unsupported_format;
    case ConversionResult::result_bad_size: return Outcome::unsupported_size;
    case ConversionResult::result_no_3200_size: return Outcome::no_3200_size;
    }
    // Every case above returns, so only a value outside them gets here, and it counts as a
    // failure.
    return Outcome::output_error;
}

// Called before a ConversionRun exists, so no file has gone to the sink.
Result refused(std::string_view why, Sink& sink) {
    sink.message({MessageKind::failure, std::string(why)});
    return Result{};
}

// The run's lines go to the sink as they are said, and its files as they are
// made; the closing lines follow.
Result convert_to(const Picture& picture, const Options& options, Sink& sink, MessageLines& lines) {
    if (const std::string problem = options_problem(options); !problem.empty()) return refused(problem, sink);
    std::optional<PictureBytes> bmp = screen_bmp_of(picture, options);
    // Only the optimised modes take a dither choice. With Mode::by_picture and no fit or size, a
    // BMP file with another dither is refused here, while a PNG goes on to the automatic mode.
    if (options.dither != Dither::standard && (bmp || options.mode == Mode::cascade))
        return refused(msg::library_dither_needs_mode, sink);
    ConversionRun run(lines.stream(), options.threads);
    apply_cascade_settings(run, options.cascade);
    run.names = names_of(options);
    run.format = output_format_of(options.format);
    // The names must be set before this call, and SinkOutputs is built after it, so that both work
    // from the names as they stand for the chosen format.
    use_output_format(run.names, run.format);
    SinkOutputs outputs(sink, run.names, run.format);
    run.outputs = &outputs;
    const ConversionEnd end = run_conversion(run, picture, std::move(bmp), options);
    run.let_line_helpers_go();
    // The stages' last line is ended before the closing messages go out, which keeps them in the
    // order they were said.
    lines.end_line();
    for (const Message& m : end.closing) sink.message(m);
    return Result{outcome_of(end.result), {}, {}};
}

}  // namespace

Result convert(const Picture& picture, const Options& options, Sink& sink) noexcept {
    MessageLines lines(sink);
    try {
        return convert_to(picture, options, sink, lines);
    } catch (const std::bad_alloc&) {
        // Sending the message may allocate as well. An exception leaving a noexcept function ends
        // the program, so a second failure is swallowed and only the outcome tells of it. A sink
        // may therefore throw nothing but std::bad_alloc.
        try {
            lines.end_line();
            sink.message({MessageKind::failure, std::string(msg::not_enough_memory)});
        } catch (const std::bad_alloc&) {
            // Nothing more can be said.
        }
        return Result{Outcome::out_of_memory, {}, {}};
    }
}

Result convert(const Picture& picture, const Options& options) noexcept {
    Result result;
    try {
        ResultSink sink(result);
        const Outcome outcome = convert(picture, options, sink).outcome;
        result.outcome = outcome;
        // A run can fail after some files have reached the sink. They are dropped so that the
        // caller gets no partial set; the messages stay.
        if (!result.ok()) result.files.clear();
        return result;
    } catch (const std::bad_alloc&) {
        return Result{Outcome::out_of_memory, {}, {}};
    }
}

}  // namespace tavelin::api
