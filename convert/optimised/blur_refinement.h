// Refining a dithered picture for the eye: the eye merges neighbouring pixels
// much as a Gaussian blur of sigma 1 pixel does, so after error diffusion each
// pixel in turn takes the palette entry that brings the blurred picture closest
// to the blurred source. Closeness is measured in Oklab, linearised around the
// blurred source's colour at every pixel, so dark and light parts weigh as the
// eye weighs them. Each change is judged exactly from running sums (the
// blurred error and its weighted form), so a pass costs a few dozen operations
// a pixel. Sequential and deterministic.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "convert/optimised/screen_field.h"
#include "convert/optimised/shown_color.h"

namespace tavelin {

// Passes of the refinement: the 3200-colour file's time allows five, the first
// three followed by a refit of the entries (measured on the benchmark's photos:
// with grey entries kept grey the second and third refits lower the blurred
// error, and the fifth pass and refits paid for a stronger line lightness);
// the screens' allows six (measured: further passes gain little), the
// 16-palette screen's eight (the line lightness and smooth fidelity leave
// more to do).
inline constexpr int refinement_passes = 5;
inline constexpr int screen_refinement_passes = 6;
inline constexpr int palette_screen_refinement_passes = 8;
// Of those passes, the first ones after which palette entries are refitted to
// the refined pixels. For the 16-palette screen three: four lowered the
// blurred error a little further (0.923 to 0.912 over the benchmark) but took
// away fine structure, a noisy picture's luminance SSIM falling from above
// 0.5 to 0.48; three leaves it as two did (0.820).
inline constexpr int line_entry_passes = 3;
inline constexpr int screen_entry_passes = 3;

// Weight of each line's and column's own lightness against the blurred error
// (convert/optimised/line_lightness.h), measured on the benchmark's photos:
// the 3200-colour file 0.09, its columns weighed 0.6 as much as its lines
// (with its palettes' smooth weight, near partners, five passes and three
// refits, row streak 1.20 to 0.47 and column streak 0.93 to 0.48 for 4.3%
// more blurred error; with the columns at full weight, 0.09 took the lines
// only to 0.48 and the columns to 0.40 for 6.3%, and at half weight the
// columns stayed over 0.5), the
// 16-palette screen 0.06 (with its eight passes, 1.25 to 0.50 for 4.6%). A
// 640-wide screen does without: its columns' four colours leave no room; a
// 320-wide picture's pixel pairs take 0.01 (with the pairs' contrast below:
// row streak 1.72 to 1.31 for 2.5%; 0.025 gave 1.04 for 7% and half as many
// dots again).
inline constexpr float line_lightness_weight = 0.09f;
inline constexpr float line_column_share = 0.6f;
inline constexpr float screen_line_lightness_weight = 0.06f;
inline constexpr float pairs_line_lightness_weight = 0.01f;
// Weight of the squared Oklab distance between a 640-mode pixel pair's two
// columns, for a 320-wide picture, where the pair is one pixel seen as their
// mix (measured on the benchmark's photos: 0.005 takes the mean distance
// within a pair from 0.140 to 0.115 for 2.3% more blurred error; 0.01 to
// 0.107 for 5%). The blur alone barely sees a stripe one column wide.
inline constexpr float pair_contrast_weight = 0.005f;
// How much farther than the nearest entry from a smooth pixel's own colour the
// entries the refinement may give it lie, in Oklab (measured on the benchmark's
// photos: the 3200-colour file's own palettes need little, 0.05 taking away
// a third of the dots in smooth areas; 0.05 cost the screens 8% of their
// blurred error, 0.12 nothing, for a fifth of the dots).
inline constexpr float line_smooth_reach = 0.05f;
inline constexpr float screen_smooth_reach = 0.12f;
// In a smooth area the eye sees each pixel's own colour as well as the blurred
// mix: the refinement weighs a smooth pixel's own Oklab error too, by these
// (measured on the benchmark's photos: the 3200-colour file's dots in smooth
// areas a third fewer at no cost to the blurred error, the screens' 6.0 to
// 4.9 per thousand for 1%; more cost the blurred error more than the dots
// were worth).
inline constexpr float line_smooth_fidelity = 0.015f;
// The same in the refit of the 3200-colour file's entries: there one entry
// moves for all its pixels at once, and an entry that moves toward the
// colours of an edge or a highlight leaves the few smooth pixels that use
// it as dots of a far colour (measured on the benchmark's photos: 0.12 takes
// the dots in smooth areas from 1.6 to 0.7 per thousand for 0.4% more blurred
// error, the streaks unchanged; 0.15 took no more away, for 1%).
inline constexpr float line_smooth_refit_fidelity = 0.12f;
inline constexpr float screen_smooth_fidelity = 0.01f;

struct LinePalettes {
    std::vector<Palette16*> of_line;             // the palette each line's pixels choose from (200)
    std::vector<bool> fixed;                     // lines shown exactly: left as they are
    bool mode640 = false;                        // each pixel chooses among its column's four entries
    int entry_passes = 0;                        // passes after which the palettes' entries are refitted too
    float line_lightness = 0;                    // weight of each line's and column's own lightness (0: not weighed)
    float column_share = 1.0f;                   // the columns' part of that weight against the lines'
    bool greys_stay_grey = false;                // a grey entry is refitted only to another grey (a tint
                                                 // beside the greys of a ramp shows at once)
    float pair_contrast = 0;                     // 640 mode: weight of the squared Oklab distance between a pixel
                                                 // pair's two columns (0: not weighed)
    bool seen_as_pairs = false;                  // 640 mode: a pixel pair is seen as one pixel, the mix of its
                                                 // columns, and held near the source as a 320-mode pixel is
    bool tie_pairs = false;                      // 640 mode: an entry of the even pairs' columns and the one in its
                                                 // place in the odd pairs' move together while they are one colour
    float smooth_reach = 0.15f;                  // the plausible reach (blur_refinement.cpp) of smooth pixels
    float smooth_fidelity = 0;                   // weight of a smooth pixel's own (unblurred) error
    std::optional<float> smooth_refit_fidelity;  // the same in the entry refit (absent: smooth_fidelity)
};

// indices (field.width x 200) are improved in place over the given passes.
void refine_for_blur(const ScreenField& field, const LinePalettes& palettes, std::vector<std::uint8_t>& indices,
                     int passes);

// Only the palette entries are refitted to the pixels as they are, over the
// given passes (each moves an entry at most one step a channel): a dither
// whose pattern is its own (ordered, none) keeps it.
void refit_entries_for_blur(const ScreenField& field, const LinePalettes& palettes, std::vector<std::uint8_t>& indices,
                            int passes);

}  // namespace tavelin
