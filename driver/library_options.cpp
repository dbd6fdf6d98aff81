#include "driver/library_options.h"

#include <algorithm>

namespace tavelin {

namespace {

using Cascade = api::CascadeSettings;

Cascade::Thresholds thresholds_of(const ChannelCodes& codes) {
    return {codes[Channel::red], codes[Channel::green], codes[Channel::blue]};
}

Cascade::Greyscale greyscale_of(GreyscaleMode mode) {
    switch (mode) {
    case GreyscaleMode::grey: return Cascade::Greyscale::grey;
    case GreyscaleMode::grey_dither_640: return Cascade::Greyscale::grey_dither_640;
    case GreyscaleMode::none: break;
    }
    return Cascade::Greyscale::none;
}

Cascade::Match match_of(MatchMethod method) {
    switch (method) {
    case MatchMethod::brightness: return Cascade::Match::brightness;
    case MatchMethod::levels: return Cascade::Match::levels;
    case MatchMethod::previous_pixel: return Cascade::Match::previous_pixel;
    case MatchMethod::none: break;
    }
    return Cascade::Match::none;
}

Cascade::Merge merge_of(MergeMode mode) {
    switch (mode) {
    case MergeMode::pixel_pairs: return Cascade::Merge::pixel_pairs;
    case MergeMode::line_pairs: return Cascade::Merge::line_pairs;
    case MergeMode::both: return Cascade::Merge::both;
    case MergeMode::none: break;
    }
    return Cascade::Merge::none;
}

api::Mode mode_of(PictureMode mode) {
    switch (mode) {
    case PictureMode::automatic: return api::Mode::automatic;
    case PictureMode::mode3200: return api::Mode::mode3200;
    case PictureMode::shr: return api::Mode::shr;
    case PictureMode::mode640: return api::Mode::mode640;
    case PictureMode::cascade: break;
    }
    return api::Mode::cascade;
}

api::Dither dither_of(DitherChoice choice) {
    switch (choice) {
    case DitherChoice::fs: return api::Dither::fs;
    case DitherChoice::sierra: return api::Dither::sierra;
    case DitherChoice::atkinson: return api::Dither::atkinson;
    case DitherChoice::ordered: return api::Dither::ordered;
    case DitherChoice::none: return api::Dither::none;
    case DitherChoice::standard: break;
    }
    return api::Dither::standard;
}

api::Format format_of(OutputFormat format) {
    switch (format) {
    case OutputFormat::packed: return api::Format::packed;
    case OutputFormat::apf: return api::Format::apf;
    case OutputFormat::raw: break;
    }
    return api::Format::raw;
}

}  // namespace

api::CascadeSettings cascade_settings_of(const ConversionSettings& s) {
    Cascade c;
    c.half_screens = s.half_screens;
    c.greyscale = greyscale_of(s.greyscale);
    c.grey_tint = s.grey_tint;
    c.no_greyscale = s.skip_greyscale;
    c.start_at_3200 = s.first_stage == FirstStage::mode3200;
    c.keep_256 = s.keep_temp_256;
    c.ega_snap = s.ega_snap;
    c.mode640_threshold = thresholds_of(s.mode640_threshold);
    c.mode640_own_colors = s.mode640_source_colors;
    c.mode320_threshold = thresholds_of(s.mode320_threshold);
    c.mode320_own_colors = s.mode320_source_colors;
    c.threshold_3200 = thresholds_of(s.mode3200_threshold);
    c.threshold_3200_all = s.mode3200_threshold_all;
    c.black_clamp = s.mode3200_black_clamp;
    c.white_clamp = s.mode3200_white_clamp;
    c.quantize = s.mode3200_quantize;
    c.match = match_of(s.mode3200_match);
    c.own_colors_3200 = s.mode3200_source_colors;
    c.merge = merge_of(s.mode3200_merge);
    return c;
}

api::Options library_options(const ConversionRun& run, const ToolOptions& options) {
    api::Options o;
    o.mode = mode_of(options.mode);
    o.dither = dither_of(options.dither);
    o.cascade = cascade_settings_of(run.settings);
    o.format = format_of(options.format);
    o.threads = std::max(1u, run.line_threads);
    o.input_name = run.names.input_path;
    o.name_base = run.names.base_name;
    return o;
}

}  // namespace tavelin
