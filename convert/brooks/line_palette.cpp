/*
 * Reduces one picture line to 320 palette indices, a 16-colour palette and a preview row.
 * brooks_convert_line picks one of two reductions: one counts the quantized colours and keeps the
 * most used, the other drops bits until the line fits. Both collect colours through
 * brooks_add_line_color and leave their result in line_colors and pixel_indices of
 * BrooksLineState, which the three put functions then read. The state is scratch memory: what a
 * line needs is cleared or rewritten before use, so one object can serve line after line, but not
 * two threads at once.
 */
#include "convert/brooks/line_palette.h"

#include "color/quantize.h"
#include "image/shr_screen.h"

namespace tavelin {

namespace {

constexpr std::uint8_t black_clamp_below = 3;   // 0, 1, 2 become 0
constexpr std::uint8_t white_clamp_above = 13;  // 14, 15 become 15
// Added to the uses of the darkest and brightest colour when clamping, more
// than any colour of a 320-pixel line can collect, so both are always kept.
constexpr std::uint16_t clamp_bonus = 320;
// A palette index must fit the four bits that put_screen_line_bytes gives a pixel.
constexpr int palette_colors = 16;

// Each channel has its own code, so red, green and blue can be quantized differently. The result
// is still on the 8-bit scale, which is why callers shift it down afterwards.
BrooksColor quantized(BrooksColor c, const ChannelCodes& codes) {
    return {quantize_channel(c[red], codes[red]), quantize_channel(c[green], codes[green]),
            quantize_channel(c[blue], codes[blue])};
}

BrooksColor top_nibbles(BrooksColor c) {
    return {static_cast<std::uint8_t>(c[red] >> 4), static_cast<std::uint8_t>(c[green] >> 4),
            static_cast<std::uint8_t>(c[blue] >> 4)};
}

// Compares 4-bit channels more coarsely: 9 and 11 differ after a shift of 1 (4 and 5) but agree
// after 2 (both 2).
BrooksColor shifted(BrooksColor c, int shift) {
    return {static_cast<std::uint8_t>(c[red] >> shift), static_cast<std::uint8_t>(c[green] >> shift),
            static_cast<std::uint8_t>(c[blue] >> shift)};
}

// Lies between 0 and 45 for 4-bit channels. The channels are not weighted, so a pure red and a
// pure blue of equal strength count as equally bright.
int channel_sum(BrooksColor c) { return c[red] + c[green] + c[blue]; }

// Zeroes the colours as well as the count, because put_line_palette writes 16 entries even for a
// line with fewer colours. Unused slots then come out black instead of holding colours of an
// earlier line.
void clear_line_lists(BrooksLineState& state) {
    state.line_colors.fill({});
    state.source_line_colors.fill({});
    state.line_color_count = 0;
}

// Channel-wise comparison where each channel is taken at its own level: for
// channel i, the previous level when prev_side[i] is set, else the current one.
bool mixed_levels_equal(BrooksColor candidate, BrooksColor entry, const std::array<bool, 3>& prev_side,
                        int previous_level, int level) {
    for (std::size_t i = 0; i < 3; ++i) {
        const auto code = static_cast<std::int16_t>(prev_side[i] ? previous_level : level);
        if (quantize_channel(candidate[i], code) != quantize_channel(entry[i], code)) return false;
    }
    return true;
}

// Closest levels: an exact match, then ever coarser ladders from
// brooks_threshold_all down to 0 (with the six ways of taking some channels at
// the previous, finer level), then ever shorter channel values.
std::uint8_t match_by_levels(const BrooksLineState& state, const ConversionSettings& settings,
                             BrooksColor entry) {
    for (int j = 0; j < palette_colors; ++j)
        if (state.chosen_colors[j] == entry) return static_cast<std::uint8_t>(j);

    // A setting of 0 leaves out the ladders and goes straight to the shifted comparison below.
    if (settings.brooks_threshold_all != 0) {
        // Which channels (red, green, blue) are taken at the previous level.
        static constexpr std::array<std::array<bool, 3>, 6> mixes = {{
            {true, true, false},
            {true, false, true},
            {true, false, false},
            {false, true, true},
            {false, true, false},
            {false, false, true},
        }};
        // Multiplying by 16 puts the 4-bit channels back on the 8-bit scale, so 13 becomes 208.
        // choose_most_used prepares chosen_colors_8bit the same way, and the two must agree.
        const BrooksColor entry_8bit = {static_cast<std::uint8_t>(entry[red] * 16),
                                        static_cast<std::uint8_t>(entry[green] * 16),
                                        static_cast<std::uint8_t>(entry[blue] * 16)};
        const int top = settings.brooks_threshold_all;
        // Stays one above level: with a top of 5 the first round mixes levels 6 and 5, the next
        // one 5 and 4.
        int previous = top + 1;
        for (int level = top; level >= 0; --level) {
            const std::array<bool, 3> none = {false, false, false};
            // All 16 slots are tried at the plain level before any mix, and the lowest slot wins.
            // Slots are filled by falling use count, so a tie goes to the more used colour.
            for (int j = 0; j < palette_colors; ++j)
                if (mixed_levels_equal(state.chosen_colors_8bit[j], entry_8bit, none, previous, level))
                    return static_cast<std::uint8_t>(j);
            for (int j = 0; j < palette_colors; ++j)
                for (const auto& mix : mixes)
                    if (mixed_levels_equal(state.chosen_colors_8bit[j], entry_8bit, mix, previous, level))
                        return static_cast<std::uint8_t>(j);
            previous = level;
        }
    }

    for (int shift = 1; shift <= 3; ++shift)
        for (int j = 0; j < palette_colors; ++j)
            if (shifted(state.chosen_colors[j], shift) == shifted(entry, shift))
                return static_cast<std::uint8_t>(j);
    // Reached when no palette colour shares the top bit of all three channels with the entry. Slot
    // 0 holds the colour with the highest count.
    return 0;
}

// Brightness: the first candidate whose channel sum agrees, at ever coarser divisors.
std::uint8_t match_by_brightness(const BrooksLineState& state, BrooksColor entry) {
    // Hue plays no part. Sums 20 and 22 give 10 and 11, then 6 and 7, and first agree at divisor
    // 4, where both are 5.
    for (int divisor = 1; divisor <= 4; ++divisor)
        for (int j = 0; j < palette_colors; ++j)
            if (channel_sum(state.chosen_colors[j]) / divisor == channel_sum(entry) / divisor)
                return static_cast<std::uint8_t>(j);
    return 0;
}

// Picks the 16 most used entries; on equal uses the one that appeared first.
void choose_most_used(BrooksLineState& state, const ConversionSettings& settings) {
    // Needs at least 16 entries in the list: with fewer, a late round would find nothing unmarked
    // and take entry 0 again.
    for (int k = 0; k < palette_colors; ++k) {
        std::uint16_t best = 0;
        // Lies below every possible count, so the first unmarked entry is taken whatever its uses.
        int best_uses = -1;
        for (std::uint16_t e = 0; e < state.line_color_count; ++e) {
            const std::uint16_t uses = state.color_uses[e];
            if (uses == brooks_chosen_mark) continue;
            if (uses > best_uses) {
                best_uses = uses;
                best = e;
            }
        }
        // The mark overwrites the count and so takes the entry out of later rounds. The counts of
        // chosen entries are gone afterwards.
        state.color_uses[best] = brooks_chosen_mark;
        state.chosen_entries[k] = best;
        const BrooksColor c = state.line_colors[best];
        state.chosen_colors[k] = c;
        state.chosen_colors_8bit[k] = {static_cast<std::uint8_t>(c[red] * 16),
                                       static_cast<std::uint8_t>(c[green] * 16),
                                       static_cast<std::uint8_t>(c[blue] * 16)};
        if (settings.brooks_source_colors == 1) state.chosen_source_colors[k] = state.source_line_colors[best];
    }
}

// Turns a position in the line's colour list into a palette slot, or gives -1 when the colour was
// not chosen and needs a substitute.
int chosen_index_of(const BrooksLineState& state, std::uint16_t entry) {
    for (int k = 0; k < palette_colors; ++k)
        if (state.chosen_entries[k] == entry) return k;
    return -1;
}

// Chosen colours keep their slot, the others get a substitute. The last loop overwrites the first
// 16 line_colors, which brooks_match_color reads, so it must stay behind the final match.
void assign_chosen_indices(BrooksLineState& state, const ConversionSettings& settings) {
    // A line colour matches the same palette colour wherever it stands, so each
    // is matched once per line.
    std::array<std::int16_t, brooks_line_pixels> matched;
    // Marks entries not matched yet, since 0 is a valid slot. Entry numbers stay below the line's
    // pixel count, as each pixel adds at most one colour.
    matched.fill(-1);
    for (int x = 0; x < brooks_line_pixels; ++x) {
        const std::uint16_t entry = state.pixel_colors[x];
        const int k = chosen_index_of(state, entry);
        if (k >= 0) {
            state.pixel_indices[x] = static_cast<std::uint8_t>(k);
        } else if (settings.brooks_match_method == 3 && x > 0) {
            // The neighbour's slot may itself be a repeat, so a run of unchosen colours takes on
            // the last chosen one. A line that begins with an unchosen colour gets slot 0 there,
            // from the default case of brooks_match_color.
            state.pixel_indices[x] = state.pixel_indices[x - 1];
        } else {
            if (matched[entry] < 0) matched[entry] = brooks_match_color(state, settings, entry);
            state.pixel_indices[x] = static_cast<std::uint8_t>(matched[entry]);
        }
    }
    // Matching ran on the quantized colours; only the palette written out
    // holds the source colours.
    for (int k = 0; k < palette_colors; ++k)
        state.line_colors[k] =
            settings.brooks_source_colors == 1 ? state.chosen_source_colors[k] : state.chosen_colors[k];
}

void use_source_colors(BrooksLineState& state) {
    for (std::uint16_t e = 0; e < state.line_color_count; ++e) state.line_colors[e] = state.source_line_colors[e];
}

void put_line_palette(const BrooksLineState& state, std::uint8_t* line_palette) {
    // Colour k is stored at byte 30 - 2k: the line palette runs from colour 15 down.
    for (int k = 0; k < palette_colors; ++k) {
        const BrooksColor c = state.line_colors[k];
        put_color_word(line_palette + 30 - 2 * k, c[red], c[green], c[blue]);
    }
}

// Shows the reduced line, not the source. The brightest channel becomes 15 * 16 = 240, not 255.
// Wide rows repeat each pixel, giving 2 * 320 * 3 = 1920 bytes, which must agree with
// brooks_preview_row_bytes.
void put_preview_row(const BrooksLineState& state, bool wide, std::uint8_t* preview_row) {
    std::uint8_t* out = preview_row;
    for (int x = 0; x < brooks_line_pixels; ++x) {
        const BrooksColor c = state.line_colors[state.pixel_indices[x]];
        for (int copy = 0; copy < (wide ? 2 : 1); ++copy) {
            *out++ = static_cast<std::uint8_t>(c[blue] * 16);
            *out++ = static_cast<std::uint8_t>(c[green] * 16);
            *out++ = static_cast<std::uint8_t>(c[red] * 16);
        }
    }
}

// The left pixel goes into the high half: indices 3 and 10 give 0x3A. An index of 16 or more on
// the right would spill into the left pixel's bits.
void put_screen_line_bytes(const BrooksLineState& state, std::uint8_t* screen_line) {
    for (std::size_t p = 0; p < brooks_line_bytes; ++p)
        screen_line[p] =
            static_cast<std::uint8_t>((state.pixel_indices[2 * p] << 4) | state.pixel_indices[2 * p + 1]);
}

}  // namespace

// Row sizes are in bytes and stand for the pixel format too: 1920 is 640 pixels of 24 bits, 640 is
// 640 pixels of 8 bits.
bool brooks_row_is_wide(std::int16_t row_size) { return row_size == 1920 || row_size == 640; }

std::size_t brooks_preview_row_bytes(std::int16_t row_size) { return brooks_row_is_wide(row_size) ? 1920 : 960; }

// Wide rows give the left pixel of each pair, so x = 5 reads source pixel 10, at byte 30 of a
// 24-bit row. Rows of 8 bits hold indices into four-byte palette entries; bmp_palette is not read
// for 24-bit rows. Both store blue first, hence the reversed order.
BrooksColor brooks_fetch_pixel(const std::uint8_t* row, std::int16_t row_size, const std::uint8_t* bmp_palette,
                               int x) {
    const std::size_t pixel = static_cast<std::size_t>(brooks_row_is_wide(row_size) ? 2 * x : x);
    const std::uint8_t* bgr =
        (row_size == 960 || row_size == 1920) ? row + 3 * pixel : bmp_palette + 4 * std::size_t{row[pixel]};
    return {bgr[2], bgr[1], bgr[0]};
}

// Clamps before it searches, so colours that become equal share one entry. Channels are clamped
// singly: with both clamps on, (1, 9, 14) becomes (0, 9, 15). Entries are numbered by first
// appearance, and the source colour kept is that of the pixel that created the entry.
std::uint16_t brooks_add_line_color(BrooksLineState& state, const ConversionSettings& settings, BrooksColor color,
                                    BrooksColor source) {
    for (auto& channel : color) {
        if (settings.brooks_black_clamp == 1 && channel < black_clamp_below) channel = 0;
        if (settings.brooks_white_clamp == 1 && channel > white_clamp_above) channel = 15;
    }
    for (std::uint16_t e = 0; e < state.line_color_count; ++e)
        if (state.line_colors[e] == color) return e;
    const std::uint16_t e = state.line_color_count++;
    state.line_colors[e] = color;
    if (settings.brooks_source_colors == 1) state.source_line_colors[e] = source;
    return e;
}

// Needs the chosen arrays filled by choose_most_used, and line_colors still holding the line's own
// colours.
std::uint8_t brooks_match_color(const BrooksLineState& state, const ConversionSettings& settings,
                                std::uint16_t entry) {
    const BrooksColor c = state.line_colors[entry];
    switch (settings.brooks_match_method) {
    case 1:
        return match_by_brightness(state, c);
    case 2:
        return match_by_levels(state, settings, c);
    default:
        return 0;
    }
}

void brooks_quantized_reduction(BrooksLineState& state, const ConversionSettings& settings,
                                const std::uint8_t* row, std::int16_t row_size, const std::uint8_t* bmp_palette) {
    clear_line_lists(state);
    state.color_uses.fill(0);
    state.pixel_colors.fill(0);
    const bool clamping = settings.brooks_black_clamp == 1 || settings.brooks_white_clamp == 1;
    // Colour sums lie between 0 and 45, so the first pixel replaces both start values.
    int darkest_sum = 999, brightest_sum = -1;
    std::uint16_t darkest = 0, brightest = 0;

    for (int x = 0; x < brooks_line_pixels; ++x) {
        const BrooksColor source = brooks_fetch_pixel(row, row_size, bmp_palette, x);
        const BrooksColor color = top_nibbles(quantized(source, settings.brooks_threshold));
        const std::uint16_t entry = brooks_add_line_color(state, settings, color, top_nibbles(source));
        state.pixel_colors[x] = entry;
        ++state.color_uses[entry];
        if (!clamping) continue;
        // The sum is taken before the clamps; strict tests keep the leftmost pixel on a tie.
        const int sum = channel_sum(color);
        if (sum < darkest_sum) {
            darkest_sum = sum;
            darkest = entry;
        }
        if (sum > brightest_sum) {
            brightest_sum = sum;
            brightest = entry;
        }
    }
    // A darkest colour with a single pixel reaches 321, while a colour without a bonus has at most
    // 319 beside it. Only choose_most_used reads the counts, so the bonus changes nothing on a
    // line of 16 colours or fewer.
    if (settings.brooks_black_clamp == 1) state.color_uses[darkest] += clamp_bonus;
    if (settings.brooks_white_clamp == 1) state.color_uses[brightest] += clamp_bonus;

    // Entries are numbered from 0, so here each entry number already is a palette slot. Swapping
    // in the source colours keeps the positions, and the indices stay valid.
    if (state.line_color_count <= palette_colors) {
        if (settings.brooks_source_colors == 1) use_source_colors(state);
        for (int x = 0; x < brooks_line_pixels; ++x)
            state.pixel_indices[x] = static_cast<std::uint8_t>(state.pixel_colors[x]);
        return;
    }
    choose_most_used(state, settings);
    assign_chosen_indices(state, settings);
}

// Retries the whole line with ever fewer bits a channel until 16 colours suffice, so each pixel
// keeps its own reduced colour and none needs a substitute.
void brooks_shift_reduction(BrooksLineState& state, const ConversionSettings& settings, const std::uint8_t* row,
                            std::int16_t row_size, const std::uint8_t* bmp_palette) {
    // The last attempt keeps one bit a channel, at most 8 colours, so it always succeeds.
    for (int shift = 4; shift <= 7; ++shift) {
        // Moves the shortened value back to the 4-bit scale: a channel of 183 gives 11, then 5 <<
        // 1 = 10, then 2 << 2 = 8, then 1 << 3 = 8.
        const int back = shift - 4;
        // Without this the colours of a failed attempt would still count against the limit. Its
        // pixel indices need no clearing, as the next attempt writes them again from the left.
        clear_line_lists(state);
        bool fits = true;
        for (int x = 0; x < brooks_line_pixels && fits; ++x) {
            const BrooksColor source = brooks_fetch_pixel(row, row_size, bmp_palette, x);
            const BrooksColor q = quantized(source, settings.brooks_threshold);
            BrooksColor color{};
            for (std::size_t i = 0; i < 3; ++i) color[i] = static_cast<std::uint8_t>(((q[i] >> shift) << back) & 15);
            const std::uint16_t entry = brooks_add_line_color(state, settings, color, top_nibbles(source));
            if (state.line_color_count > palette_colors)
                fits = false;
            else
                state.pixel_indices[x] = static_cast<std::uint8_t>(entry);
        }
        if (fits) break;
    }
    if (settings.brooks_source_colors == 1) use_source_colors(state);
}

// The caller provides brooks_line_bytes bytes for screen_line, 32 for line_palette and
// brooks_preview_row_bytes(row_size) for preview_row.
void brooks_convert_line(BrooksLineState& state, const ConversionSettings& settings, const std::uint8_t* row,
                         std::int16_t row_size, const std::uint8_t* bmp_palette, std::uint8_t* screen_line,
                         std::uint8_t* line_palette, std::uint8_t* preview_row) {
    if (settings.brooks_quantize == 1)
        brooks_quantized_reduction(state, settings, row, row_size, bmp_palette);
    else
        brooks_shift_reduction(state, settings, row, row_size, bmp_palette);
    put_line_palette(state, line_palette);
    put_preview_row(state, brooks_row_is_wide(row_size), preview_row);
    put_screen_line_bytes(state, screen_line);
}

}  // namespace tavelin
