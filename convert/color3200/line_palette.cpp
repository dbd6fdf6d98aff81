#include "convert/color3200/line_palette.h"

#include <algorithm>
#include <bit>

#include "color/quantize.h"
#include "shr/shr_screen.h"

namespace tavelin {

namespace {

constexpr std::uint8_t black_clamp_below = 3;   // 0, 1, 2 become 0
constexpr std::uint8_t white_clamp_above = 13;  // 14, 15 become 15
// Added to the uses of the darkest and brightest colour when clamping, more
// than any colour of a 320-pixel line can collect, so both are always kept.
constexpr std::uint16_t clamp_bonus = 320;
constexpr std::size_t palette_colors = 16;

Mode3200Color quantized(Mode3200Color c, const ChannelCodes& codes) {
    return {quantize_channel(c[red], codes[red]), quantize_channel(c[green], codes[green]),
            quantize_channel(c[blue], codes[blue])};
}

Mode3200Color top_nibbles(Mode3200Color c) {
    return {static_cast<std::uint8_t>(c[red] >> 4), static_cast<std::uint8_t>(c[green] >> 4),
            static_cast<std::uint8_t>(c[blue] >> 4)};
}

Mode3200Color shifted(Mode3200Color c, int shift) {
    return {static_cast<std::uint8_t>(c[red] >> shift), static_cast<std::uint8_t>(c[green] >> shift),
            static_cast<std::uint8_t>(c[blue] >> shift)};
}

int channel_sum(Mode3200Color c) { return c[red] + c[green] + c[blue]; }

void clear_line_lists(Mode3200LineState& state) {
    // Every entry of the line is written when it is added, so only the 16
    // palette colours, which a line of fewer colours leaves black, need
    // clearing.
    std::fill_n(state.line_colors.begin(), palette_colors, Mode3200Color{});
    std::fill_n(state.source_line_colors.begin(), palette_colors, Mode3200Color{});
    state.line_color_count = 0;
    if (++state.slot_generation == 0) {
        // Slots of generation 0 are never taken for valid.
        state.entry_slots.fill(0);
        state.slot_generation = 1;
    }
}

std::size_t slot_of(Mode3200Color c) {
    return static_cast<std::size_t>((c[red] & 15) << 8 | (c[green] & 15) << 4 | (c[blue] & 15));
}

Mode3200Color color_of_slot(std::size_t slot) {
    return {static_cast<std::uint8_t>(slot >> 8), static_cast<std::uint8_t>((slot >> 4) & 15),
            static_cast<std::uint8_t>(slot & 15)};
}

// Red, green, blue of output pixel x, for the shift reduction and the callers
// of mode3200_fetch_pixel.
Mode3200Color fetch_pixel(const std::uint8_t* row, std::int16_t row_size, const std::uint8_t* bmp_palette, int x) {
    const std::size_t pixel = static_cast<std::size_t>(mode3200_row_is_wide(row_size) ? 2 * x : x);
    const std::uint8_t* bgr =
        (row_size == 960 || row_size == 1920) ? row + 3 * pixel : bmp_palette + 4 * std::size_t{row[pixel]};
    return {bgr[2], bgr[1], bgr[0]};
}

// Calls visit(x, colour) for the 320 output pixels of a row, red, green and
// blue, with the row's layout settled once rather than for every pixel.
template <typename Visit>
void for_each_line_pixel(const std::uint8_t* row, std::int16_t row_size, const std::uint8_t* bmp_palette, Visit visit) {
    const bool wide = mode3200_row_is_wide(row_size);
    if (row_size == 960 || row_size == 1920) {
        const std::size_t step = wide ? 6 : 3;
        for (std::size_t x = 0; x < mode3200_line_pixels; ++x, row += step)
            visit(x, Mode3200Color{row[2], row[1], row[0]});
    } else {
        const std::size_t step = wide ? 2 : 1;
        for (std::size_t x = 0; x < mode3200_line_pixels; ++x, row += step) {
            const std::uint8_t* bgr = bmp_palette + 4 * std::size_t{*row};
            visit(x, Mode3200Color{bgr[2], bgr[1], bgr[0]});
        }
    }
}

// The near-black and near-white clamps as set, as a table of the 16 levels.
using ClampTable = std::array<std::uint8_t, 16>;

ClampTable clamp_table(const ConversionSettings& settings) {
    ClampTable t{};
    for (std::size_t n = 0; n < t.size(); ++n) {
        auto v = static_cast<std::uint8_t>(n);
        if (settings.mode3200_black_clamp && v < black_clamp_below) v = 0;
        if (settings.mode3200_white_clamp && v > white_clamp_above) v = 15;
        t[n] = v;
    }
    return t;
}

// Finds an already clamped colour in the line's list or appends it.
inline std::uint16_t add_clamped_color(Mode3200LineState& state, const ConversionSettings& settings,
                                       Mode3200Color color, Mode3200Color source) {
    // Channels are 4-bit levels here, so the colour names its slot.
    std::uint32_t& slot = state.entry_slots[slot_of(color)];
    if (slot >> 16 == state.slot_generation) return static_cast<std::uint16_t>(slot & 0xFFFF);
    const std::uint16_t e = state.line_color_count++;
    slot = std::uint32_t{state.slot_generation} << 16 | e;
    state.line_colors[e] = color;
    if (settings.mode3200_source_colors) state.source_line_colors[e] = source;
    return e;
}

std::uint16_t add_line_color(Mode3200LineState& state, const ConversionSettings& settings, Mode3200Color color,
                             Mode3200Color source) {
    const ClampTable clamp = clamp_table(settings);
    for (auto& channel : color) channel = clamp[channel & 15];
    return add_clamped_color(state, settings, color, source);
}

// The quantize_table row of a code: codes outside 1-11 leave a channel as it
// is, as code 0 does.
std::size_t code_row(int code) { return code >= 1 && code <= 11 ? static_cast<std::size_t>(code) : 0; }

// The quantizer rows of the three channel codes, looked up once a line.
struct ChannelLevels {
    explicit ChannelLevels(const ChannelCodes& codes) {
        for (std::size_t ch = 0; ch < 3; ++ch) rows[ch] = quantize_table[code_row(codes[ch])].data();
    }
    [[nodiscard]] Mode3200Color of(Mode3200Color c) const { return {rows[0][c[0]], rows[1][c[1]], rows[2][c[2]]}; }
    std::array<const std::uint8_t*, 3> rows{};
};

// The slot parts of the settings, made again only when the settings change.
const std::array<std::array<std::uint16_t, 256>, 3>& slot_parts(Mode3200LineState& state,
                                                                const ConversionSettings& settings) {
    const auto flag = [](bool on) { return on ? std::int16_t{1} : std::int16_t{0}; };
    const std::array<std::int16_t, 5> wanted = {settings.mode3200_threshold[red], settings.mode3200_threshold[green],
                                                settings.mode3200_threshold[blue], flag(settings.mode3200_black_clamp),
                                                flag(settings.mode3200_white_clamp)};
    if (state.slot_parts_settings == wanted) return state.slot_parts;
    const ChannelLevels levels(settings.mode3200_threshold);
    const ClampTable clamp = clamp_table(settings);
    for (std::size_t ch = 0; ch < 3; ++ch) {
        const unsigned place = ch == red ? 8 : ch == green ? 4 : 0;
        std::uint16_t values = 0;
        for (std::size_t v = 0; v < 256; ++v) {
            const std::uint8_t value = clamp[levels.rows[ch][v] >> 4];
            state.slot_parts[ch][v] = static_cast<std::uint16_t>(value << place);
            values = static_cast<std::uint16_t>(values | 1u << value);
        }
        state.slot_values[ch] = values;
    }
    state.slot_parts_settings = wanted;
    return state.slot_parts;
}

// Sets of chosen colours (bit j for chosen colour j) as 16-bit masks.
using ChosenSet = std::uint16_t;

// For every code row and 4-bit value v: the lowest value that lands on the
// same level as v (times 16) under that code. Two channels agree under a code
// exactly when their classes are equal.
using LevelClasses = std::array<std::array<std::uint8_t, 16>, 12>;

const LevelClasses& level_classes() {
    static const LevelClasses classes = [] {
        LevelClasses c{};
        for (std::size_t row = 0; row < c.size(); ++row) {
            const auto code = static_cast<std::int16_t>(row);
            for (std::size_t v = 0; v < 16; ++v) {
                const std::uint8_t level = quantize_channel(static_cast<std::uint8_t>(v * 16), code);
                std::size_t first = 0;
                while (quantize_channel(static_cast<std::uint8_t>(first * 16), code) != level) ++first;
                c[row][v] = static_cast<std::uint8_t>(first);
            }
        }
        return c;
    }();
    return classes;
}

// Matches line entries against the 16 chosen colours of one line.
//
// The level search compares channels after the quantizer. Entry and chosen
// channels are 4-bit levels taken times 16 (chosen_colors_8bit holds the
// chosen colours times 16), so under each code there are only 16 values to
// ask about: for every code, channel and value the set of chosen colours that
// land on the same level is worked out once per line, for the codes the
// search can reach. Each level of the search then takes a few ANDs of those
// sets, and the lowest colour of the result is the first one the search would
// have met.
class ChosenMatcher {
public:
    // Every channel value of the entries and of the chosen colours is one of
    // `values` (bit v for value v): only those values are worked out.
    ChosenMatcher(const Mode3200LineState& state, const ConversionSettings& settings,
                  const std::array<std::uint16_t, 3>& values = {0xFFFF, 0xFFFF, 0xFFFF})
        : state_(state), settings_(settings) {
        // Chosen colours by the 4-bit value of each channel: the sets that
        // every code row's sets are unions of.
        for (std::size_t j = 0; j < palette_colors; ++j)
            for (std::size_t ch = 0; ch < 3; ++ch) {
                ChosenSet& set = value_sets_[ch][state.chosen_colors_8bit[j][ch] >> 4];
                set = static_cast<ChosenSet>(set | (1u << j));
            }
        if (settings.mode3200_match != MatchMethod::levels) return;
        for (std::size_t ch = 0; ch < 3; ++ch)
            for (std::uint8_t v = 0; v < 16; ++v)
                if ((values[ch] >> v & 1u) != 0) channel_values_[ch][value_counts_[ch]++] = v;
        // Every code row the level search can reach, made once for the line
        // (cheaper than asking, for every entry and level, whether it is
        // made), and listed in the order the search takes them.
        build_row(0);
        // Levels above 11 all leave values as they are, as row 0 does: of
        // those only the last can tell the search anything, as the finer
        // level before level 11.
        if (settings.mode3200_threshold_all != 0)
            for (int level = std::min(settings.mode3200_threshold_all + 1, 12); level >= 0; --level) {
                build_row(code_row(level));
                search_rows_[search_row_count_++] = &level_sets_[code_row(level)];
            }
    }

    [[nodiscard]] std::uint8_t match(Mode3200Color entry) const {
        switch (settings_.mode3200_match) {
        case MatchMethod::brightness: return match_by_brightness(entry);
        case MatchMethod::levels: return match_by_levels(entry);
        case MatchMethod::none:
        case MatchMethod::previous_pixel: break;
        }
        return 0;
    }

private:
    using RowSets = std::array<std::array<ChosenSet, 16>, 3>;  // [channel][entry channel value]

    const RowSets& level_sets(std::size_t row) const { return level_sets_[row]; }

    void build_row(std::size_t row) {
        if ((built_rows_ >> row & 1u) != 0) return;
        const auto& classes = level_classes()[row];
        for (std::size_t ch = 0; ch < 3; ++ch) {
            // A value's set is the union of the value sets of its class.
            const std::uint8_t* values = channel_values_[ch].data();
            const std::size_t count = value_counts_[ch];
            std::array<ChosenSet, 16> of_class{};
            for (std::size_t k = 0; k < count; ++k)
                of_class[classes[values[k]]] =
                    static_cast<ChosenSet>(of_class[classes[values[k]]] | value_sets_[ch][values[k]]);
            for (std::size_t k = 0; k < count; ++k) level_sets_[row][ch][values[k]] = of_class[classes[values[k]]];
        }
        built_rows_ = static_cast<std::uint16_t>(built_rows_ | 1u << row);
    }

    // Chosen colours that agree with the entry's values under a code row, channel by channel.
    struct Agreeing {
        ChosenSet red_set, green_set, blue_set;
        [[nodiscard]] ChosenSet all() const { return red_set & green_set & blue_set; }
    };
    static Agreeing agreeing(const RowSets& sets, const std::array<std::size_t, 3>& value) {
        return {sets[red][value[red]], sets[green][value[green]], sets[blue][value[blue]]};
    }

    // Lowest chosen colour in a non-empty set.
    static std::uint8_t first_of(ChosenSet set) { return static_cast<std::uint8_t>(std::countr_zero(set)); }

    // Closest levels: an exact match, then ever coarser ladders from
    // mode3200_threshold_all down to 0 (with the six ways of taking some
    // channels at the previous, finer level), then ever shorter channel values.
    [[nodiscard]] std::uint8_t match_by_levels(Mode3200Color entry) const {
        // The entry is compared as its channels times 16, as the chosen colours are.
        std::array<std::size_t, 3> value{};
        for (std::size_t ch = 0; ch < 3; ++ch) value[ch] = entry[ch] & 15u;
        // Row 0 leaves values as they are: agreeing there is being equal.
        if (const ChosenSet equal = agreeing(level_sets(0), value).all()) return first_of(equal);

        if (search_row_count_ != 0) {
            // What agreed at the previous, finer level is what agreed at this
            // one the step before.
            Agreeing before = agreeing(*search_rows_[0], value);
            for (std::size_t level = 1; level < search_row_count_; ++level) {
                const Agreeing now = agreeing(*search_rows_[level], value);
                if (const ChosenSet plain = now.all()) return first_of(plain);
                // Then colour by colour, the six ways of taking one or two
                // channels at the previous level: a colour passes one of them
                // when each channel agrees at one of the two levels and at
                // least one agrees at this level (all three at the previous
                // level is not among the six).
                const ChosenSet mixed = (now.red_set | before.red_set) & (now.green_set | before.green_set) &
                                        (now.blue_set | before.blue_set) & (now.red_set | now.green_set | now.blue_set);
                if (mixed != 0) return first_of(mixed);
                before = now;
            }
        }

        for (int shift = 1; shift <= 3; ++shift)
            for (std::size_t j = 0; j < palette_colors; ++j)
                if (shifted(state_.chosen_colors[j], shift) == shifted(entry, shift))
                    return static_cast<std::uint8_t>(j);
        return 0;
    }

    // Brightness: the first candidate whose channel sum agrees, at ever coarser divisors.
    [[nodiscard]] std::uint8_t match_by_brightness(Mode3200Color entry) const {
        for (int divisor = 1; divisor <= 4; ++divisor)
            for (std::size_t j = 0; j < palette_colors; ++j)
                if (channel_sum(state_.chosen_colors[j]) / divisor == channel_sum(entry) / divisor)
                    return static_cast<std::uint8_t>(j);
        return 0;
    }

    const Mode3200LineState& state_;
    const ConversionSettings& settings_;
    RowSets value_sets_{};  // [channel][4-bit value]
    // [code row], the rows the search reaches, made for the channel values
    // that can occur only.
    std::array<RowSets, 12> level_sets_;
    std::uint16_t built_rows_ = 0;
    std::array<std::array<std::uint8_t, 16>, 3> channel_values_{};  // the values that can occur
    std::array<std::size_t, 3> value_counts_{};
    // The code rows of the level search after the exact match: mode3200_threshold_all
    // + 1 (the finer level the first compares with) down to 0.
    std::array<const RowSets*, 13> search_rows_{};
    std::size_t search_row_count_ = 0;
};

// Picks the 16 most used entries; on equal uses the one that appeared first.
// One pass keeps the best 16 so far in order (most uses first, earlier first on
// a tie), which is the order in which repeated picks of the most used would
// take them.
void choose_most_used(Mode3200LineState& state, const ConversionSettings& settings) {
    std::array<std::uint16_t, palette_colors> best{};
    std::size_t kept = 0;
    for (std::uint16_t e = 0; e < state.line_color_count; ++e) {
        const std::uint16_t uses = state.color_uses[e];
        if (uses == mode3200_chosen_mark) continue;
        if (kept == palette_colors && uses <= state.color_uses[best[palette_colors - 1]]) continue;
        std::size_t at = kept < palette_colors ? kept++ : palette_colors - 1;
        for (; at > 0 && state.color_uses[best[at - 1]] < uses; --at) best[at] = best[at - 1];
        best[at] = e;
    }
    for (std::size_t k = 0; k < palette_colors; ++k) {
        const std::uint16_t e = best[k];
        state.chosen_entries[k] = e;
        const Mode3200Color c = state.line_colors[e];
        state.chosen_colors[k] = c;
        state.chosen_colors_8bit[k] = {static_cast<std::uint8_t>(c[red] * 16), static_cast<std::uint8_t>(c[green] * 16),
                                       static_cast<std::uint8_t>(c[blue] * 16)};
        if (settings.mode3200_source_colors) state.chosen_source_colors[k] = state.source_line_colors[e];
    }
    for (std::size_t k = 0; k < palette_colors; ++k) state.color_uses[best[k]] = mode3200_chosen_mark;
}

void assign_chosen_indices(Mode3200LineState& state, const ConversionSettings& settings) {
    constexpr std::uint8_t none = 0xFF;
    // Palette index of every chosen entry; on a repeated entry the lowest index.
    std::array<std::uint8_t, mode3200_line_pixels> index_of_entry;
    std::fill_n(index_of_entry.begin(), state.line_color_count, none);
    for (int k = palette_colors - 1; k >= 0; --k)
        index_of_entry[state.chosen_entries[static_cast<std::size_t>(k)]] = static_cast<std::uint8_t>(k);
    const ChosenMatcher matcher(state, settings, state.slot_values);
    if (settings.mode3200_match == MatchMethod::previous_pixel) {
        // A pixel of a colour not chosen takes the index of the pixel on its left.
        for (std::size_t x = 0; x < static_cast<std::size_t>(mode3200_line_pixels); ++x) {
            const std::uint8_t chosen = index_of_entry[state.pixel_colors[x]];
            state.pixel_indices[x] = chosen != none ? chosen
                                     : x > 0        ? state.pixel_indices[x - 1]
                                                    : matcher.match(state.line_colors[state.pixel_colors[x]]);
        }
    } else {
        // Pixels of one colour share an entry and so its index, and every entry
        // of the line is some pixel's: each entry is matched once, then the
        // pixels take their entry's index without a branch.
        for (std::uint16_t e = 0; e < state.line_color_count; ++e)
            if (index_of_entry[e] == none) index_of_entry[e] = matcher.match(state.line_colors[e]);
        for (std::size_t x = 0; x < static_cast<std::size_t>(mode3200_line_pixels); ++x)
            state.pixel_indices[x] = index_of_entry[state.pixel_colors[x]];
    }
    // Matching ran on the quantized colours; only the palette written out
    // holds the source colours.
    for (std::size_t k = 0; k < palette_colors; ++k)
        state.line_colors[k] = settings.mode3200_source_colors ? state.chosen_source_colors[k] : state.chosen_colors[k];
}

void use_source_colors(Mode3200LineState& state) {
    for (std::uint16_t e = 0; e < state.line_color_count; ++e) state.line_colors[e] = state.source_line_colors[e];
}

void put_line_palette(const Mode3200LineState& state, std::uint8_t* line_palette) {
    // Colour k is stored at byte 30 - 2k: the line palette runs from colour 15 down.
    for (std::size_t k = 0; k < palette_colors; ++k) {
        const Mode3200Color c = state.line_colors[k];
        put_color_word(line_palette + 30 - 2 * k, c[red], c[green], c[blue]);
    }
}

void put_screen_line_bytes(const Mode3200LineState& state, std::uint8_t* screen_line) {
    for (std::size_t p = 0; p < mode3200_line_bytes; ++p)
        screen_line[p] = static_cast<std::uint8_t>((state.pixel_indices[2 * p] << 4) | state.pixel_indices[2 * p + 1]);
}

}  // namespace

bool mode3200_row_is_wide(std::int16_t row_size) { return row_size == 1920 || row_size == 640; }

Mode3200Color mode3200_fetch_pixel(const std::uint8_t* row, std::int16_t row_size, const std::uint8_t* bmp_palette,
                                   int x) {
    return fetch_pixel(row, row_size, bmp_palette, x);
}

std::uint16_t mode3200_add_line_color(Mode3200LineState& state, const ConversionSettings& settings, Mode3200Color color,
                                      Mode3200Color source) {
    return add_line_color(state, settings, color, source);
}

std::uint8_t mode3200_match_color(const Mode3200LineState& state, const ConversionSettings& settings,
                                  std::uint16_t entry) {
    return ChosenMatcher(state, settings).match(state.line_colors[entry]);
}

void mode3200_quantized_reduction(Mode3200LineState& state, const ConversionSettings& settings, const std::uint8_t* row,
                                  std::int16_t row_size, const std::uint8_t* bmp_palette) {
    clear_line_lists(state);
    state.color_uses.fill(0);
    const bool clamping = settings.mode3200_black_clamp || settings.mode3200_white_clamp;

    const auto& parts = slot_parts(state, settings);
    const ChannelLevels levels(settings.mode3200_threshold);
    // First every pixel's colour, quantized, cut to 4 bits and clamped, named
    // by its slot; with the clamps, the darkest and brightest pixel too (the
    // sum is taken before the clamps; strict tests keep the leftmost on a tie).
    std::array<std::uint16_t, mode3200_line_pixels> slot_numbers;
    const auto slot_number_of = [&parts](Mode3200Color source) {
        return static_cast<std::uint16_t>(parts[red][source[red]] | parts[green][source[green]] |
                                          parts[blue][source[blue]]);
    };
    std::size_t darkest_x = 0, brightest_x = 0;
    if (!clamping) {
        for_each_line_pixel(row, row_size, bmp_palette,
                            [&](std::size_t x, Mode3200Color source) { slot_numbers[x] = slot_number_of(source); });
    } else {
        int darkest_sum = 999, brightest_sum = -1;
        for_each_line_pixel(row, row_size, bmp_palette, [&](std::size_t x, Mode3200Color source) {
            slot_numbers[x] = slot_number_of(source);
            const int sum = channel_sum(top_nibbles(levels.of(source)));
            if (sum < darkest_sum) {
                darkest_sum = sum;
                darkest_x = x;
            }
            if (sum > brightest_sum) {
                brightest_sum = sum;
                brightest_x = x;
            }
        });
    }
    // Then the entries, in order of first appearance, and their uses. The
    // slots of this line carry its generation in their top half.
    const bool keep_sources = settings.mode3200_source_colors;
    const std::uint32_t generation = std::uint32_t{state.slot_generation} << 16;
    std::uint32_t* slots = state.entry_slots.data();
    std::uint16_t* uses = state.color_uses.data();
    std::uint16_t* pixel_colors = state.pixel_colors.data();
    std::uint16_t count = 0;
    for (std::size_t x = 0; x < mode3200_line_pixels; ++x) {
        const std::size_t n = slot_numbers[x];
        std::uint32_t slot = slots[n];
        if ((slot & 0xFFFF0000u) != generation) {
            slot = generation | count;
            slots[n] = slot;
            state.line_colors[count] = color_of_slot(n);
            if (keep_sources)
                state.source_line_colors[count] =
                    top_nibbles(fetch_pixel(row, row_size, bmp_palette, static_cast<int>(x)));
            ++count;
        }
        const auto entry = static_cast<std::uint16_t>(slot & 0xFFFFu);
        pixel_colors[x] = entry;
        ++uses[entry];
    }
    state.line_color_count = count;
    const std::uint16_t darkest = pixel_colors[darkest_x], brightest = pixel_colors[brightest_x];
    if (settings.mode3200_black_clamp) state.color_uses[darkest] += clamp_bonus;
    if (settings.mode3200_white_clamp) state.color_uses[brightest] += clamp_bonus;

    if (state.line_color_count <= palette_colors) {
        if (settings.mode3200_source_colors) use_source_colors(state);
        for (std::size_t x = 0; x < mode3200_line_pixels; ++x)
            state.pixel_indices[x] = static_cast<std::uint8_t>(state.pixel_colors[x]);
        return;
    }
    choose_most_used(state, settings);
    assign_chosen_indices(state, settings);
}

void mode3200_shift_reduction(Mode3200LineState& state, const ConversionSettings& settings, const std::uint8_t* row,
                              std::int16_t row_size, const std::uint8_t* bmp_palette) {
    // The last attempt keeps one bit a channel, at most 8 colours, so it always succeeds.
    for (int shift = 4; shift <= 7; ++shift) {
        const int back = shift - 4;
        clear_line_lists(state);
        bool fits = true;
        for (int x = 0; x < mode3200_line_pixels && fits; ++x) {
            const Mode3200Color source = fetch_pixel(row, row_size, bmp_palette, x);
            const Mode3200Color q = quantized(source, settings.mode3200_threshold);
            Mode3200Color color{};
            for (std::size_t i = 0; i < 3; ++i) color[i] = static_cast<std::uint8_t>(((q[i] >> shift) << back) & 15);
            const std::uint16_t entry = add_line_color(state, settings, color, top_nibbles(source));
            if (state.line_color_count > palette_colors) fits = false;
            else state.pixel_indices[static_cast<std::size_t>(x)] = static_cast<std::uint8_t>(entry);
        }
        if (fits) break;
    }
    if (settings.mode3200_source_colors) use_source_colors(state);
}

void mode3200_convert_line(Mode3200LineState& state, const ConversionSettings& settings, const std::uint8_t* row,
                           std::int16_t row_size, const std::uint8_t* bmp_palette, std::uint8_t* screen_line,
                           std::uint8_t* line_palette) {
    if (settings.mode3200_quantize) mode3200_quantized_reduction(state, settings, row, row_size, bmp_palette);
    else mode3200_shift_reduction(state, settings, row, row_size, bmp_palette);
    put_line_palette(state, line_palette);
    put_screen_line_bytes(state, screen_line);
}

}  // namespace tavelin
