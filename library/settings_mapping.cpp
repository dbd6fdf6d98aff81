#include "library/settings_mapping.h"

#include <algorithm>
#include <limits>

#include "core/file_names.h"
#include "core/messages.h"

namespace tavelin::api {

namespace {

ChannelCodes codes_of(const CascadeSettings::Thresholds& t) {
    return {static_cast<std::int16_t>(t.red), static_cast<std::int16_t>(t.green), static_cast<std::int16_t>(t.blue)};
}

GreyscaleMode greyscale_of(CascadeSettings::Greyscale g) {
    switch (g) {
    case CascadeSettings::Greyscale::grey: return GreyscaleMode::grey;
    case CascadeSettings::Greyscale::grey_dither_640: return GreyscaleMode::grey_dither_640;
    case CascadeSettings::Greyscale::none: break;
    }
    return GreyscaleMode::none;
}

MatchMethod match_of(CascadeSettings::Match m) {
    switch (m) {
    case CascadeSettings::Match::brightness: return MatchMethod::brightness;
    case CascadeSettings::Match::levels: return MatchMethod::levels;
    case CascadeSettings::Match::previous_pixel: return MatchMethod::previous_pixel;
    case CascadeSettings::Match::none: break;
    }
    return MatchMethod::none;
}

MergeMode merge_of(CascadeSettings::Merge m) {
    switch (m) {
    case CascadeSettings::Merge::pixel_pairs: return MergeMode::pixel_pairs;
    case CascadeSettings::Merge::line_pairs: return MergeMode::line_pairs;
    case CascadeSettings::Merge::both: return MergeMode::both;
    case CascadeSettings::Merge::none: break;
    }
    return MergeMode::none;
}

// The letters can set any level a number of the command line can say, a
// 16-bit one (beyond 10, only the 640-mode stage uses it).
bool threshold_ok(int level) {
    return level >= std::numeric_limits<std::int16_t>::min() && level <= std::numeric_limits<std::int16_t>::max();
}

bool tint_ok(char tint) {
    return tint == 0 || tint == 'R' || tint == 'G' || tint == 'B' || tint == 'C' || tint == 'M' || tint == 'Y' ||
           tint == 'W';
}
bool thresholds_ok(const CascadeSettings::Thresholds& t) {
    return threshold_ok(t.red) && threshold_ok(t.green) && threshold_ok(t.blue);
}

// Where each kind of file the run names is.
enum class Family { screen, pictures_3200, bmp };
struct KindName {
    FileKind kind;
    const std::string FileNames::*path;
    Family family;
};
constexpr KindName kind_names[] = {
    {FileKind::screen, &FileNames::shr_path, Family::screen},
    {FileKind::interlaced, &FileNames::voc_path, Family::screen},
    {FileKind::odd_lines, &FileNames::vox_path, Family::screen},
    {FileKind::blended, &FileNames::sh2_path, Family::screen},
    {FileKind::top_half, &FileNames::top_half_path, Family::screen},
    {FileKind::bottom_half, &FileNames::bottom_half_path, Family::screen},
    {FileKind::mode3200, &FileNames::sh3_path, Family::pictures_3200},
    {FileKind::mode3200_odd, &FileNames::vo3_path, Family::pictures_3200},
    {FileKind::preview_dib, &FileNames::dib_path, Family::bmp},
    {FileKind::indexed_256, &FileNames::temp_256_path, Family::bmp},
};

// The ProDOS file type and aux type a file of the family has in the format.
void set_prodos_type(File& file, Family family, OutputFormat format) {
    const bool apf = format == OutputFormat::apf;
    switch (family) {
    case Family::screen:
        file.prodos_type = format == OutputFormat::raw ? 0xC1 : 0xC0;
        file.prodos_aux = format == OutputFormat::raw ? 0x0000 : apf ? 0x0002 : 0x0001;
        return;
    case Family::pictures_3200:
        file.prodos_type = apf ? 0xC0 : 0xC1;
        file.prodos_aux = 0x0002;
        return;
    case Family::bmp: break;
    }
    file.prodos_type = 0;
    file.prodos_aux = 0;
}

}  // namespace

std::string options_problem(const Options& options) {
    if (options.size && !((options.size->width == 320 || options.size->width == 640) &&
                          (options.size->height == 200 || options.size->height == 400)))
        return std::string(msg::library_bad_size);
    if (options.threads < 1) return std::string(msg::library_bad_threads);
    const CascadeSettings& c = options.cascade;
    if (!thresholds_ok(c.mode640_threshold) || !thresholds_ok(c.mode320_threshold) ||
        !thresholds_ok(c.threshold_3200) || !threshold_ok(c.threshold_3200_all))
        return std::string(msg::library_bad_threshold);
    if (!tint_ok(c.grey_tint)) return std::string(msg::library_bad_tint);
    return {};
}

void apply_cascade_settings(ConversionRun& run, const CascadeSettings& c) {
    ConversionSettings& s = run.settings;
    s.half_screens = c.half_screens;
    s.greyscale = greyscale_of(c.greyscale);
    s.grey_tint = c.grey_tint;
    s.skip_greyscale = c.no_greyscale;
    s.first_stage = c.start_at_3200 ? FirstStage::mode3200 : FirstStage::mono;
    s.keep_temp_256 = c.keep_256;
    s.mode640_threshold = codes_of(c.mode640_threshold);
    s.mode640_source_colors = c.mode640_own_colors;
    s.mode320_threshold = codes_of(c.mode320_threshold);
    s.mode320_source_colors = c.mode320_own_colors;
    s.mode3200_threshold = codes_of(c.threshold_3200);
    s.mode3200_threshold_all = static_cast<std::int16_t>(c.threshold_3200_all);
    s.mode3200_black_clamp = c.black_clamp;
    s.mode3200_white_clamp = c.white_clamp;
    s.mode3200_quantize = c.quantize;
    s.mode3200_match = match_of(c.match);
    s.mode3200_source_colors = c.own_colors_3200;
    s.mode3200_merge = merge_of(c.merge);
    s.ega_snap = c.ega_snap;
}

FitSettings fit_settings_of(const Options& options) {
    FitSettings fit;
    if (options.size) {
        fit.width = options.size->width;
        fit.height = options.size->height;
    }
    switch (options.fit.value_or(Fit::contain)) {
    case Fit::cover: fit.mode = FitMode::cover; break;
    case Fit::stretch: fit.mode = FitMode::stretch; break;
    case Fit::contain: fit.mode = FitMode::contain; break;
    }
    fit.background = options.background;
    return fit;
}

PictureMode picture_mode_of(Mode mode) {
    switch (mode) {
    case Mode::automatic:
    case Mode::by_picture: return PictureMode::automatic;
    case Mode::mode3200: return PictureMode::mode3200;
    case Mode::shr: return PictureMode::shr;
    case Mode::mode640: return PictureMode::mode640;
    case Mode::cascade: break;
    }
    return PictureMode::cascade;
}

DitherChoice dither_of(Dither dither) {
    switch (dither) {
    case Dither::fs: return DitherChoice::fs;
    case Dither::sierra: return DitherChoice::sierra;
    case Dither::atkinson: return DitherChoice::atkinson;
    case Dither::ordered: return DitherChoice::ordered;
    case Dither::none: return DitherChoice::none;
    case Dither::standard: break;
    }
    return DitherChoice::standard;
}

FileNames names_of(const Options& options) {
    FileNames names = build_file_names(options.name_base);
    names.input_path = options.input_name;
    names.saved_input_path = options.input_name;
    return names;
}

OutputFormat output_format_of(Format format) {
    switch (format) {
    case Format::packed: return OutputFormat::packed;
    case Format::apf: return OutputFormat::apf;
    case Format::raw: break;
    }
    return OutputFormat::raw;
}

File file_of(const FileNames& names, OutputFormat format, CapturedFile& kept) {
    File file;
    const auto* named = std::find_if(std::begin(kind_names), std::end(kind_names),
                                     [&](const KindName& k) { return names.*k.path == kept.path; });
    if (named != std::end(kind_names)) {
        file.kind = named->kind;
        set_prodos_type(file, named->family, format);
    }
    file.name_suffix = kept.path.substr(std::min(names.base_name.size(), kept.path.size()));
    file.bytes = std::move(kept.bytes);
    return file;
}

}  // namespace tavelin::api
