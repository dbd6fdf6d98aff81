// The option letters and what each one sets. Options are applied left to
// right, so a later one overrides what an earlier one set; an argument whose
// letter means nothing here is ignored without a word.
#include "driver/options.h"

#include <array>
#include <string_view>

#include "core/messages.h"
#include "driver/option_number.h"

namespace tavelin {

namespace {

// One argument with its leading '-' dropped. Characters past its end read as
// 0, which matches no letter, no digit and not '0'.
class OptionText {
public:
    explicit OptionText(std::string_view argument) : text_(argument) {
        if (!text_.empty() && text_.front() == '-') text_.remove_prefix(1);
    }
    [[nodiscard]] char at(std::size_t i) const { return i < text_.size() ? text_[i] : '\0'; }
    [[nodiscard]] char upper(std::size_t i) const {
        const char c = at(i);
        return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    // The number starting at position i (0 when nothing is there).
    [[nodiscard]] std::int16_t number_from(std::size_t i) const {
        return i < text_.size() ? leading_number(text_.substr(i)) : std::int16_t{0};
    }

private:
    std::string_view text_;
};

void print(ConversionRun& run, std::string_view line) { run.out << line; }

void set_codes(ChannelCodes& codes, std::int16_t value) { codes = {value, value, value}; }

// The red, green and blue 3200-colour thresholds and the common one.
void set_3200_thresholds(ConversionSettings& s, std::int16_t value) {
    set_codes(s.mode3200_threshold, value);
    s.mode3200_threshold_all = value;
}

// All ten thresholds: the four 3200-colour ones, the 640 and the 320 sets.
void set_all_thresholds(ConversionSettings& s, std::int16_t value) {
    set_3200_thresholds(s, value);
    set_codes(s.mode640_threshold, value);
    set_codes(s.mode320_threshold, value);
}

void set_source_colors(ConversionSettings& s, bool value) {
    s.mode3200_source_colors = value;
    s.mode320_source_colors = value;
    s.mode640_source_colors = value;
}

// The settings QA stands for; S and 3200 imply them too.
void apply_qa(ConversionSettings& s) {
    s.mode3200_quantize = true;
    set_all_thresholds(s, 6);
    s.mode3200_match = MatchMethod::levels;
    set_source_colors(s, true);
}

// As QA, but with coarser 640-mode thresholds, for merged 3200-colour output.
void apply_ma(ConversionSettings& s) {
    apply_qa(s);
    set_codes(s.mode640_threshold, 3);
}

// A: threshold level for every stage at once; A0 turns thresholds off.
void option_a(ConversionRun& run, const OptionText& opt) {
    ConversionSettings& s = run.settings;
    set_3200_thresholds(s, 4);
    const std::int16_t n = opt.number_from(1);
    if (n >= 4 && n <= 10) {
        set_all_thresholds(s, n);
        return;
    }
    if (n > 1) set_codes(s.mode640_threshold, n);
    if (opt.at(1) != '0') return;
    print(run, msg::thresholds_disabled);
    set_all_thresholds(s, n);
}

// The channels a T option names: one of red, green, blue, or all (which also
// takes in the common 3200-colour threshold), or none.
struct NamedChannels {
    std::array<bool, 3> rgb{};
    bool all = false;

    void set_3200(ConversionSettings& s, std::int16_t value) const {
        for (std::size_t c = 0; c < 3; ++c)
            if (rgb[c]) s.mode3200_threshold[c] = value;
        if (all) s.mode3200_threshold_all = value;
    }
    void set_640(ConversionSettings& s, std::int16_t value) const {
        for (std::size_t c = 0; c < 3; ++c)
            if (rgb[c]) s.mode640_threshold[c] = value;
    }
};

NamedChannels channels_named_by(char letter) {
    NamedChannels named;
    switch (letter) {
    case 'R': named.rgb[red] = true; break;
    case 'G': named.rgb[green] = true; break;
    case 'B': named.rgb[blue] = true; break;
    case 'A': named = {{true, true, true}, true}; break;
    default: break;
    }
    return named;
}

// T: 3200-colour threshold of one channel (or all), then carried over into
// the 640 and 320 sets.
void option_t(ConversionRun& run, const OptionText& opt) {
    ConversionSettings& s = run.settings;
    const char letter = opt.upper(1);
    const NamedChannels named = channels_named_by(letter);
    named.set_3200(s, 4);
    if (letter == '0') {
        set_3200_thresholds(s, 0);
        print(run, msg::thresholds_disabled);
    }
    const ChannelCodes& b = s.mode3200_threshold;
    if (b[red] == 4 || b[green] == 4 || b[blue] == 4) {
        const std::int16_t n = opt.number_from(2);
        if (n < 4 || n > 10) {
            // Out of the usual range: only the 640 stage takes it, unless
            // the number was written with a leading 0.
            if (n > 1) named.set_640(s, n);
            if (opt.at(2) != '0') return;
            print(run, msg::thresholds_disabled);
        }
        named.set_3200(s, n);
    }
    for (std::size_t c = 0; c < 3; ++c) {
        s.mode320_threshold[c] = s.mode3200_threshold[c];
        s.mode640_threshold[c] = s.mode3200_threshold[c];
    }
}

bool is_tint_letter(char c) { return c == 'R' || c == 'G' || c == 'B' || c == 'C' || c == 'M' || c == 'Y' || c == 'W'; }

// G: greyscale output (G4 for the 640-mode dither, with an optional tint
// letter); G0 leaves greyscale out.
void option_g(ConversionRun& run, const OptionText& opt) {
    ConversionSettings& s = run.settings;
    if (opt.at(1) == '0') {
        s.skip_greyscale = true;
        s.greyscale = GreyscaleMode::none;
        print(run, msg::greyscale_skipped_if_any);
        return;
    }
    s.skip_greyscale = false;
    s.greyscale = GreyscaleMode::grey;
    std::int16_t n = 0;
    if (opt.at(1) == '4' || opt.at(1) == '8') {
        // After the digit the tint letter counts only in upper case.
        if (is_tint_letter(opt.at(2))) s.grey_tint = opt.at(2);
        n = opt.number_from(1);
    } else if (is_tint_letter(opt.upper(1))) {
        s.grey_tint = opt.upper(1);
        n = opt.number_from(2);
    } else {
        n = opt.number_from(1);
    }
    if (n == 4) s.greyscale = GreyscaleMode::grey_dither_640;
}

// B and W: each sets its own clamp; followed by the other letter it sets
// both, and a '0' clears what the letters named.
void option_clamp(bool& own, bool& other, char other_letter, const OptionText& opt) {
    own = true;
    if (opt.upper(1) == other_letter) {
        other = true;
        if (opt.at(2) == '0') own = other = false;
    } else if (opt.at(1) == '0') {
        own = false;
    }
}

void option_m(ConversionRun& run, const OptionText& opt) {
    ConversionSettings& s = run.settings;
    switch (opt.upper(1)) {
    case '3': s.mode3200_merge = MergeMode::line_pairs; break;
    case '4': s.mode3200_merge = MergeMode::both; break;
    case 'A':
        // The digit after MA is taken as typed; anything else means 2.
        s.mode3200_merge = opt.at(2) == '3'   ? MergeMode::line_pairs
                           : opt.at(2) == '4' ? MergeMode::both
                                              : MergeMode::pixel_pairs;
        apply_ma(s);
        print(run, msg::forcing_merge);
        break;
    default: s.mode3200_merge = MergeMode::pixel_pairs; break;
    }
}

void option_q(ConversionRun& run, const OptionText& opt) {
    ConversionSettings& s = run.settings;
    switch (opt.upper(1)) {
    case '0':
        s.mode3200_match = MatchMethod::none;
        s.mode3200_quantize = false;
        set_all_thresholds(s, 0);
        set_source_colors(s, false);
        print(run, msg::quantization_disabled);
        break;
    case 'T':
    case 'C':
    case 'B':
        s.mode3200_quantize = true;
        s.mode3200_match = opt.upper(1) == 'T'   ? MatchMethod::brightness
                           : opt.upper(1) == 'C' ? MatchMethod::levels
                                                 : MatchMethod::previous_pixel;
        if (opt.upper(2) == 'O') set_source_colors(s, true);
        break;
    case 'O':
        s.mode3200_quantize = true;
        set_source_colors(s, true);
        break;
    case 'A': apply_qa(s); break;
    default: s.mode3200_quantize = true; break;
    }
}

// 3200 forces the 3200-colour stage; 256 keeps the temporary 256-colour BMP.
// Any other number means nothing.
void option_number(ConversionRun& run, const OptionText& opt, bool only_option) {
    const std::int16_t n = opt.number_from(0);
    if (n == 3200) {
        print(run, msg::forcing_3200);
        print(run, msg::greyscale_skipped);
        run.settings.first_stage = FirstStage::mode3200;
        run.settings.skip_greyscale = true;
        apply_qa(run.settings);
    } else if (n == 256) {
        run.settings.keep_temp_256 = true;
        // "name 256" behaves like the name alone, apart from keeping the BMP.
        if (only_option) set_plain_defaults(run.settings);
    }
}

void apply_option(ConversionRun& run, const OptionText& opt, bool only_option) {
    ConversionSettings& s = run.settings;
    switch (opt.upper(0)) {
    case '2':
    case '3': option_number(run, opt, only_option); break;
    case 'A': option_a(run, opt); break;
    case 'B': option_clamp(s.mode3200_black_clamp, s.mode3200_white_clamp, 'W', opt); break;
    case 'E': s.ega_snap = true; break;
    case 'G': option_g(run, opt); break;
    case 'M': option_m(run, opt); break;
    case 'O': set_source_colors(s, opt.at(1) != '0'); break;
    case 'Q': option_q(run, opt); break;
    case 'S':
        s.half_screens = true;
        apply_qa(s);
        break;
    case 'T': option_t(run, opt); break;
    case 'W': option_clamp(s.mode3200_white_clamp, s.mode3200_black_clamp, 'B', opt); break;
    default: break;
    }
}

}  // namespace

std::string option_form(std::string_view argument) {
    const OptionText opt(argument);
    const char letter = opt.upper(0);
    if (letter == '2' || letter == '3') {
        const std::int16_t n = opt.number_from(0);
        return n == 256 || n == 3200 ? std::to_string(n) : std::string{};
    }
    constexpr std::string_view letters = "ABEGMOQSTW";  // those apply_option dispatches on
    return letter != '\0' && letters.find(letter) != std::string_view::npos ? std::string(1, letter) : std::string{};
}

void parse_options(ConversionRun& run, const std::vector<std::string>& arguments) {
    const bool only_option = arguments.size() == 2;
    for (std::size_t i = 1; i < arguments.size(); ++i) apply_option(run, OptionText(arguments[i]), only_option);
}

}  // namespace tavelin
