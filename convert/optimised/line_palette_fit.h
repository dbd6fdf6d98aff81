// Palette pieces every optimised mode shares: palettes from fitted centres,
// dither partners, and the exact palette of a line whose colours the hardware
// shows and that has few enough of them.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "convert/optimised/color_fitting.h"
#include "convert/optimised/screen_field.h"
#include "convert/optimised/shown_color.h"

namespace tavelin {

// Passes of k-means for shared palettes and for a line's own (measured on the
// benchmark pictures; refitting palettes to their dithered result lost to
// refining the dither for the eye, and made shared palettes drift outwards;
// a line's palette needs only two passes once its entries are refitted for
// the eye after the dither).
inline constexpr int fit_iterations = 10;
inline constexpr int line_fit_iterations = 2;
// Entries a palette spends on dither partners (measured: more gain nothing),
// and a 3200-colour line's, whose partners lie near the colour they serve
// (see add_dither_partners; measured on the benchmark's photos: four near
// partners lowered both the blurred error and the dots in smooth areas, 2.66
// to 1.75 per thousand; in the screens near partners left more dots).
inline constexpr int dither_partners = 2;
inline constexpr int line_dither_partners = 4;
inline constexpr float line_partner_nearness = 0.5f;
// How much more a smooth pixel's colour weighs in fitting a 3200-colour
// line's palette (measured: 3 lowered the blurred error and the dots; 10 the
// dots but not the error).
inline constexpr float smooth_sample_weight = 3;

// The hardware colours nearest to 16 Oklab centres.
[[nodiscard]] Palette16 palette_of_centres(const std::vector<Oklab>& centres);

// A flat colour the hardware cannot show exactly is best shown as a fine mix
// of the two hardware colours either side of it. The entries (of palette,
// fitted as centres) that serve the most pixels worst in this way get their
// partners, in place of the entries that serve the fewest pixels; nearness
// (0: the partner's mixes reach the colour exactly) brings partners nearer it.
void add_dither_partners(Palette16& palette, const std::vector<Oklab>& centres,
                         const std::vector<WeightedColor>& samples, int partners, float nearness = 0);

// Oklab samples of linear colours, weight 1 each.
void append_samples(const std::vector<LinearRgb>& colors, std::vector<WeightedColor>& samples);

// The distinct colour words of a line when all its pixels are hardware colours
// and there are at most capacity of them; empty otherwise.
[[nodiscard]] std::optional<std::vector<Rgb12>> exact_line_colors(const int* exact, std::size_t width,
                                                                  std::size_t capacity);

// The hardware colours of a field's kept pixels (flats of one hardware
// colour) on the given lines, the most used first, each covering at least a
// 128th of the lines (measured: putting rarer ones into a 640-mode photo's
// four colour families cost its other colours more than their exactness gave).
[[nodiscard]] std::vector<Rgb12> kept_colors(const ScreenField& field, const std::vector<std::size_t>& lines);

// Puts the first colours of kept (at most pinned_most) into palette, each in
// place of the entry nearest to it, so that kept flats can show exactly.
inline constexpr std::size_t pinned_most = 4;
void pin_kept_colors(Palette16& palette, const std::vector<Rgb12>& kept);

// The entry of palette's range showing word, if one does.
[[nodiscard]] std::optional<std::uint8_t> entry_showing(const Palette16& palette, EntryRange range, int word);

}  // namespace tavelin
