// Each stage of the optimised conversions on a fixture that needs it: every
// test here fails when its stage is switched off or broken.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <cmath>
#include <set>

#include "convert/optimised/blur_refinement.h"
#include "convert/optimised/color_fitting.h"
#include "convert/optimised/line_dither.h"
#include "convert/optimised/line_lightness.h"
#include "convert/optimised/line_palette_fit.h"
#include "convert/optimised/optimised_conversion.h"
#include "convert/optimised/pixel_window.h"
#include "core/screen_layout.h"
#include "read/load_picture.h"
#include "shr/screen_decoder.h"
#include "quality/picture_quality.h"

namespace tavelin::test {

namespace {

constexpr OptimisedMode all_modes[] = {OptimisedMode::mode3200, OptimisedMode::shr, OptimisedMode::mode640};
constexpr Dither all_dithers[] = {Dither::fs, Dither::sierra, Dither::atkinson, Dither::ordered, Dither::none};

std::string name_of(OptimisedMode mode, Dither dither) {
    static const char* const modes[] = {"3200", "shr", "640"};
    static const char* const dithers[] = {"fs", "sierra", "atkinson", "ordered", "none"};
    return std::string(modes[static_cast<int>(mode)]) + " " + dithers[static_cast<int>(dither)];
}

void set(RgbPicture& p, int x, int y, std::uint32_t rgb) {
    std::uint8_t* c = p.at(x, y);
    c[0] = static_cast<std::uint8_t>(rgb >> 16);
    c[1] = static_cast<std::uint8_t>(rgb >> 8);
    c[2] = static_cast<std::uint8_t>(rgb);
}

RgbPicture flat(std::uint32_t rgb) {
    RgbPicture p(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) set(p, x, y, rgb);
    return p;
}

RgbPicture shown(const OptimisedFile& file) {
    auto decoded = decode_screen_file(file.bytes);
    EXPECT_TRUE(decoded);
    return decoded ? *decoded : RgbPicture(320, 200);
}

FaultFigures faults(const RgbPicture& source, OptimisedMode mode, Dither dither) {
    const auto files = convert_optimised(source, mode, dither, false);
    const auto q = measure_quality(source, shown(files.front()));
    EXPECT_TRUE(q);
    return q ? q->faults : FaultFigures{};
}

ShownColor grey_entry(float linear) { return {0, {linear, linear, linear}, oklab_of_linear({linear, linear, linear})}; }

}  // namespace

TEST(OptimisedStages, AWindowIsCutAtEitherEdge) {
    // Positions counted without sign: a window near the first position
    // must stop at it, not wrap round to the far end.
    struct Case {
        std::size_t p, reach, n, first, last;
    };
    for (const Case& c :
         {Case{0, 2, 200, 0, 2}, Case{1, 2, 200, 0, 3}, Case{2, 2, 200, 0, 4}, Case{100, 9, 320, 91, 109},
          Case{318, 2, 320, 316, 319}, Case{319, 9, 320, 310, 319}, Case{3, 9, 5, 0, 4}}) {
        const Window w = window_around(c.p, c.reach, c.n);
        EXPECT_EQ(w.first, c.first) << c.p << " of " << c.n;
        EXPECT_EQ(w.last, c.last) << c.p << " of " << c.n;
    }
}

TEST(OptimisedStages, KMeansSettlesOnTheMeansOfSeparateClusters) {
    // Three tight clusters, weighted unevenly: three centres, one on each mean.
    const Oklab means[] = {{0.2f, 0.05f, -0.05f}, {0.5f, -0.1f, 0.1f}, {0.9f, 0.0f, 0.02f}};
    std::vector<WeightedColor> samples;
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 10 * (c + 1); ++i) {
            const float d = 0.004f * static_cast<float>(i % 5 - 2);
            samples.push_back({{means[c].l + d, means[c].a - d, means[c].b + d}, 1});
        }
    const std::vector<Oklab> centres = fit_centres(samples, 3, {}, 10);
    ASSERT_EQ(centres.size(), 3u);
    for (const Oklab& mean : means) {
        const auto nearest = *std::min_element(centres.begin(), centres.end(), [&](const Oklab& a, const Oklab& b) {
            return oklab_distance2(a, mean) < oklab_distance2(b, mean);
        });
        EXPECT_NEAR(nearest.l, mean.l, 1e-4);
        EXPECT_NEAR(nearest.a, mean.a, 1e-4);
        EXPECT_NEAR(nearest.b, mean.b, 1e-4);
    }
}

TEST(OptimisedStages, EachErrorDiffusionHandsOnTheErrorItSpreads) {
    // One pixel of a line off the palette's grey, every other on it: each
    // neighbour keeps that grey and hands on what it was given, so all of the
    // error reaches the two lines below (Atkinson's kernel drops a quarter of
    // what each pixel hands on, by design: a third of it in all).
    constexpr int width = 64;
    const float on = 0.25f, off = 0.3f;
    Palette16 palette;
    for (std::size_t i = 0; i < 16; ++i) palette[i] = grey_entry(i % 2 ? on : 0.4f);
    const struct {
        Dither dither;
        double reaching;
    } cases[] = {{Dither::fs, 1.0}, {Dither::sierra, 1.0}, {Dither::atkinson, 2.0 / 3}};
    for (const auto& c : cases) {
        SCOPED_TRACE(name_of(OptimisedMode::mode3200, c.dither));
        LineDitherer ditherer(c.dither, width, false);
        std::vector<LinearRgb> source(width, {on, on, on}), targets;
        source[10] = {off, off, off};
        std::vector<std::uint8_t> indices(width);
        ditherer.targets(source.data(), targets);
        ditherer.dither(0, targets, palette, indices.data());
        ditherer.commit();
        source[10] = {on, on, on};
        double handed = 0;
        for (int below = 1; below <= 2; ++below) {  // the next line, then the one after
            ditherer.targets(source.data(), targets);
            for (const LinearRgb& t : targets) handed += t.g - on;
            ditherer.stop();
        }
        EXPECT_EQ(indices[10], 1);
        EXPECT_NEAR(handed, c.reaching * (off - on), 1e-5);
    }
}

TEST(OptimisedStages, TheRefinementLowersTheBlurredErrorAndMovesNoEdge) {
    // A soft ramp shown by nearest entries of eight greys: the refinement must
    // bring it much closer once blurred. A black bar on a flat grey between
    // two of the greys must keep every edge where it is.
    Palette16 palette;
    for (std::size_t i = 0; i < 16; ++i) palette[i] = shown_color(static_cast<Rgb12>((i / 2 * 2 + 1) * 0x111));
    RgbPicture ramp(320, 200), bar = flat(0x7F7F7F);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const auto v = static_cast<std::uint32_t>(40 + x * 160 / 319);
            set(ramp, x, y, v << 16 | v << 8 | v);
            if (x >= 100 && x < 104) set(bar, x, y, 0x000000);
        }
    const auto render = [&](const std::vector<std::uint8_t>& indices) {
        RgbPicture p(320, 200);
        for (int k = 0; k < 320 * 200; ++k) {
            const Rgb12 w = palette[indices[static_cast<std::size_t>(k)]].word;
            set(p, k % 320, k / 320, static_cast<std::uint32_t>(((w >> 8) & 15) * 17) * 0x10101u);
        }
        return p;
    };
    for (const RgbPicture* source : {&ramp, &bar}) {
        const ScreenField field = make_screen_field(*source, FieldPart::only, 320);
        LinePalettes lines;
        lines.of_line.assign(field_lines, &palette);
        lines.fixed.assign(field_lines, false);
        std::vector<std::uint8_t> indices(320 * 200);
        LineDitherer ditherer(source == &ramp ? Dither::none : Dither::fs, 320, false);
        std::vector<LinearRgb> targets;
        for (std::size_t y = 0; y < field_lines; ++y) {
            ditherer.targets(field.line(y), targets);
            ditherer.dither(y, targets, palette, indices.data() + y * 320);
            ditherer.commit();
        }
        const double before = measure_quality(*source, render(indices))->blurred_de2000;
        refine_for_blur(field, lines, indices, screen_refinement_passes);
        const auto after = measure_quality(*source, render(indices));
        if (source == &ramp) {
            EXPECT_LT(after->blurred_de2000, 0.6 * before);
        } else {
            EXPECT_LE(after->blurred_de2000, before);
            EXPECT_EQ(*after->faults.shape_errors, 0);
        }
    }
}

TEST(OptimisedStages, LineLightnessForeseesWhatAChangeAddsToIt) {
    // The term's slope and curvature give exactly what a change of one pixel,
    // or of many at once, adds to it, whatever the columns' share: the
    // refinement decides by them.
    constexpr int width = 40, height = 30;
    std::vector<float> error(width * height), brightness(width * height);
    for (int k = 0; k < width * height; ++k) {
        error[static_cast<std::size_t>(k)] = 0.05f * static_cast<float>((k * 7919) % 13 - 6) / 6;
        brightness[static_cast<std::size_t>(k)] = 0.05f + 0.9f * static_cast<float>(k % width) / width;
    }
    for (const float share : {1.0f, 0.3f}) {
        SCOPED_TRACE("column share " + std::to_string(share));
        LineLightness term(width, height, error, brightness, 1.0f, share);
        for (const auto& [x, y] : {std::pair<std::size_t, std::size_t>{0, 0}, {20, 15}, {39, 1}, {3, 29}}) {
            SCOPED_TRACE(std::to_string(x) + ", " + std::to_string(y));
            const double before = term.total();
            const float dy = 0.1f, slope = term.slope(x, y), curvature = term.curvature(x, y);
            term.change(x, y, dy);
            EXPECT_NEAR(term.total() - before, 2 * dy * slope + dy * dy * curvature, 1e-4 * std::max(1.0, before));
        }
        std::vector<std::size_t> pixels;
        for (int x = 5; x < 35; x += 2) pixels.push_back(static_cast<std::size_t>(10 * width + x + x % 3 * width));
        const LineLightness::Together together = term.together(pixels);
        const double before = term.total();
        for (const std::size_t p : pixels) term.change(p % width, p / width, -0.2f);
        EXPECT_NEAR(term.total() - before, 2 * -0.2 * together.first + 0.04 * together.second,
                    1e-4 * std::max(1.0, before));
    }
    // Columns alternating in lightness, every line the same: only the
    // columns' part sees them, at its share.
    for (int k = 0; k < width * height; ++k) error[static_cast<std::size_t>(k)] = k % 2 ? 0.05f : -0.05f;
    const double full = LineLightness(width, height, error, brightness, 1.0f).total();
    EXPECT_GT(full, 0.0);
    EXPECT_NEAR(LineLightness(width, height, error, brightness, 1.0f, 0.3f).total(), 0.3 * full, 1e-3 * full);
}

TEST(OptimisedStages, TheRefinementKeepsLinesFromAlternatingInLightness) {
    // A slow vertical ramp of greys between the palette's: error diffusion
    // and a refinement for the blur alone leave lines alternating lighter and
    // darker; weighing each line's own lightness takes much of that away.
    Palette16 palette;
    for (std::size_t i = 0; i < 16; ++i) palette[i] = shown_color(static_cast<Rgb12>((i / 2 * 2 + 1) * 0x111));
    RgbPicture ramp(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            const auto v = static_cast<std::uint32_t>(60 + y * 120 / 199 + (x / 40) * 3);
            set(ramp, x, y, v << 16 | v << 8 | v);
        }
    const ScreenField field = make_screen_field(ramp, FieldPart::only, 320);
    double streak[2] = {0, 0};
    for (const int weighed : {0, 1}) {
        LinePalettes lines;
        lines.of_line.assign(field_lines, &palette);
        lines.fixed.assign(field_lines, false);
        lines.line_lightness = weighed ? screen_line_lightness_weight : 0.0f;
        std::vector<std::uint8_t> indices(320 * 200);
        LineDitherer ditherer(Dither::fs, 320, false);
        std::vector<LinearRgb> targets;
        for (std::size_t y = 0; y < field_lines; ++y) {
            ditherer.targets(field.line(y), targets);
            ditherer.dither(y, targets, palette, indices.data() + y * 320);
            ditherer.commit();
        }
        refine_for_blur(field, lines, indices, screen_refinement_passes);
        RgbPicture out(320, 200);
        for (int k = 0; k < 320 * 200; ++k) {
            const Rgb12 w = palette[indices[static_cast<std::size_t>(k)]].word;
            set(out, k % 320, k / 320, static_cast<std::uint32_t>(((w >> 8) & 15) * 17) * 0x10101u);
        }
        const auto q = measure_quality(ramp, out);
        ASSERT_TRUE(q);
        streak[weighed] = q->faults.row_streak;
    }
    EXPECT_LT(streak[1], 0.7 * streak[0]);  // measured 1.49 to 0.86 (these greys lie two levels apart)
}

TEST(OptimisedStages, TheRefinementTurnsA640StripeIntoAPairOfCloseColours) {
    // A flat grey drawn in 640 mode as black beside level 9 in every pixel
    // pair: the right mix, but a stripe. Levels 6 and 7 mix to it as well; the
    // refinement must take them, keeping the mix.
    const RgbPicture source = flat(0x6F6F6F);
    const ScreenField field = make_screen_field(source, FieldPart::only, 640);
    Palette16 palette;
    for (std::size_t column = 0; column < 4; ++column)
        for (std::size_t i = 0; i < 4; ++i)
            palette[entries_for(true, column).first + i] =
                shown_color(std::array<Rgb12, 4>{0x000, 0x999, 0x666, 0x777}[i]);
    std::vector<std::uint8_t> indices(640 * 200);
    for (std::size_t k = 0; k < indices.size(); ++k)
        indices[k] = static_cast<std::uint8_t>(entries_for(true, k % 640).first + k % 2);
    const auto pair_contrast = [&] {
        double sum = 0, light = 0;
        for (std::size_t k = 0; k < indices.size(); k += 2) {
            sum += std::sqrt(oklab_distance2(palette[indices[k]].lab, palette[indices[k + 1]].lab));
            light += palette[indices[k]].linear.g + palette[indices[k + 1]].linear.g;
        }
        return std::pair{sum / (320 * 200), light / (640 * 200)};
    };
    const auto [before, light_before] = pair_contrast();
    LinePalettes lines;
    lines.of_line.assign(field_lines, &palette);
    lines.fixed.assign(field_lines, false);
    lines.mode640 = true;
    lines.pair_contrast = pair_contrast_weight;
    refine_for_blur(field, lines, indices, screen_refinement_passes);
    const auto [after, light_after] = pair_contrast();
    EXPECT_LT(after, 0.3 * before);
    EXPECT_NEAR(light_after, light_before, 0.01);
}

TEST(OptimisedStages, A640PairSeenAsOnePixelStaysNearItsColourInFlatAreas) {
    // The benchmark's astronaut in 640 mode: the refinement may give a pixel
    // pair only mixes little farther from its colour than the nearest one, or
    // its smooth backdrop fills with off-colour dots (27 per thousand flat
    // pixels without that limit, about 5.6 with it).
    const FittedPicture source = read_source_picture(TAVELIN_SOURCE_DIR "/bench/pictures/astronaut.bmp");
    ASSERT_TRUE(source.ok());
    EXPECT_LT(faults(source.picture, OptimisedMode::mode640, Dither::fs).flat_dots_per_thousand, 12);
}

TEST(OptimisedStages, AFlatColourBetweenHardwareColoursIsMixedFromItsNeighbours) {
    // A grey halfway between hardware levels 8 and 9, too far from both to be
    // drawn in one: the palette's dither partner mixes it from both sides. In
    // 640 mode each pixel pair mixes two columns, which must be those two
    // levels too (a pair of far colours making the mean is seen as stripes).
    const RgbPicture source = flat(0x909090);
    for (const OptimisedMode mode : all_modes) {
        SCOPED_TRACE(name_of(mode, Dither::fs));
        const RgbPicture out = shown(convert_optimised(source, mode, Dither::fs, false).front());
        std::set<int> levels;
        double light = 0;
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < out.width; ++x) {
                levels.insert(out.at(x, y)[1]);
                light += srgb_to_linear(out.at(x, y)[1] / 255.0);
            }
        EXPECT_EQ(levels, (std::set<int>{136, 153}));
        EXPECT_NEAR(light / (out.width * 200), srgb_to_linear(0x90 / 255.0), 0.003);
    }
}

TEST(OptimisedStages, ASmoothAreaIsDitheredFromEntriesNearItsColour) {
    // A flat grey just above the palette's nearest entry, with a far lighter
    // entry that evens out the error sooner or later: marked smooth, the line
    // never shows the far entry; unmarked it does (the fixture needs the rule).
    constexpr int width = 64;
    Palette16 palette;
    for (std::size_t i = 0; i < 16; ++i) palette[i] = grey_entry(i == 5 ? 0.6f : 0.3f);
    const std::vector<LinearRgb> source(width, {0.33f, 0.33f, 0.33f});
    const std::vector<std::uint8_t> smooth(width, 1);
    for (const bool marked : {false, true}) {
        SCOPED_TRACE(marked ? "smooth" : "not marked");
        LineDitherer ditherer(Dither::fs, width, false);
        std::vector<LinearRgb> targets;
        std::vector<std::uint8_t> indices(width);
        int far = 0;
        for (int y = 0; y < 8; ++y) {
            ditherer.targets(source.data(), targets);
            ditherer.dither(y, targets, palette, indices.data(), nullptr, nullptr, nullptr, source.data(),
                            marked ? smooth.data() : nullptr);
            ditherer.commit();
            far += static_cast<int>(std::count(indices.begin(), indices.end(), 5));
        }
        if (marked) EXPECT_EQ(far, 0);
        else EXPECT_GT(far, 0);
    }
}

TEST(OptimisedStages, TheRefinementKeepsASmoothAreaInColoursNearItsOwn) {
    // A flat grey between the palette's nearest grey and a far lighter one:
    // the blurred measure alone would sprinkle the far grey in to even out
    // the mean. Held to a smooth pixel's reach, the refinement never takes it;
    // weighing a smooth pixel's own error, it takes it less (at the modes'
    // small weights this shows only on photos).
    Palette16 palette;
    for (std::size_t i = 0; i < 16; ++i) palette[i] = grey_entry(i == 5 ? 0.45f : 0.246f);
    const ScreenField field = make_screen_field(flat(0x909090), FieldPart::only, 320);
    const auto far_pixels = [&](float reach, float fidelity) {
        LinePalettes lines;
        lines.of_line.assign(field_lines, &palette);
        lines.fixed.assign(field_lines, false);
        lines.smooth_reach = reach;
        lines.smooth_fidelity = fidelity;
        std::vector<std::uint8_t> indices(320 * 200, 0);
        refine_for_blur(field, lines, indices, screen_refinement_passes);
        return std::count(indices.begin(), indices.end(), 5);
    };
    const auto blur_alone = far_pixels(0.15f, 0);
    EXPECT_GT(blur_alone, 320 * 200 / 20);
    EXPECT_EQ(far_pixels(line_smooth_reach, 0), 0);
    EXPECT_LT(far_pixels(0.15f, 0.5f), blur_alone / 2);  // a strong weight, to show it acts
}

TEST(OptimisedStages, TheEntryRefitKeepsAnEntryNearTheSmoothAreaThatUsesIt) {
    // One entry serves a flat grey on the left and a dark and light checker
    // on the right: the blurred measure alone moves it toward the checker's
    // lighter mean, off the flat grey, whose pixels then all show the wrong
    // grey. Weighing the smooth pixels' own error in the refit (and only
    // there) holds the entry nearer their colour.
    RgbPicture picture = flat(0x929292);  // between hardware greys: not a kept flat
    for (int y = 0; y < 200; ++y)
        for (int x = 160; x < 320; ++x) set(picture, x, y, (x + y) % 2 ? 0xFFFFFF : 0x444444);
    const ScreenField field = make_screen_field(picture, FieldPart::only, 320);
    const auto entry_after = [&](std::optional<float> refit_fidelity) {
        Palette16 palette;
        for (std::size_t i = 0; i < 16; ++i) palette[i] = shown_color(0x999);
        LinePalettes lines;
        lines.of_line.assign(field_lines, &palette);
        lines.fixed.assign(field_lines, false);
        lines.smooth_refit_fidelity = refit_fidelity;
        std::vector<std::uint8_t> indices(320 * 200, 0);
        refit_entries_for_blur(field, lines, indices, 3);
        return palette[0].word & 15;
    };
    EXPECT_GT(entry_after(std::nullopt), 9);
    EXPECT_LE(entry_after(0.5f), 9);
}

TEST(OptimisedStages, ANearPartnerIsNearerTheColourThanTheFarCorner) {
    // A colour between hardware levels in every channel, serving most
    // samples: the mirror of its nearest hardware colour through it lies
    // across its cell of hardware colours, each of whose pixels is seen as a
    // dot; a near partner lies nearer the colour, a level or less from its
    // entry in each channel.
    const LinearRgb middle{static_cast<float>(srgb_to_linear(0x8B / 255.0)),
                           static_cast<float>(srgb_to_linear(0xA5 / 255.0)),
                           static_cast<float>(srgb_to_linear(0x7D / 255.0))};
    std::vector<Oklab> centres{oklab_of_linear(middle)};
    std::vector<WeightedColor> samples(200, {centres[0], 1});
    for (int i = 1; i < 16; ++i) {
        const float v = static_cast<float>(i) / 16;
        centres.push_back(oklab_of_linear({v, 1 - v, v * v}));
        samples.push_back({centres.back(), 1});
    }
    const auto partner = [&](float nearness) {
        Palette16 palette = palette_of_centres(centres);
        const Palette16 before = palette;
        add_dither_partners(palette, centres, samples, 1, nearness);
        for (std::size_t i = 1; i < 16; ++i)
            if (palette[i].word != before[i].word) return std::pair{before[0], palette[i]};
        ADD_FAILURE() << "no partner";
        return std::pair{before[0], before[0]};
    };
    const auto level = [](Rgb12 w, int shift) { return (w >> shift) & 15; };
    const auto [entry, far] = partner(0);
    const auto [same_entry, near] = partner(line_partner_nearness);
    EXPECT_EQ(same_entry.word, entry.word);
    for (const int shift : {8, 4, 0}) EXPECT_LE(std::abs(level(near.word, shift) - level(entry.word, shift)), 1);
    EXPECT_LT(oklab_distance2(near.lab, centres[0]), oklab_distance2(far.lab, centres[0]));
}

TEST(OptimisedStages, SmallBrightPointsKeepTheirPeak) {
    // Stars of 2 x 2 pixels, luma 83 on 34, beside a soft ramp that takes the
    // palettes' other entries: a dither partner must not take the stars' entry.
    RgbPicture sky = flat(0x222222);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 40; ++x)
            set(sky, x, y, static_cast<std::uint32_t>((34 + x / 4) << 16 | 34 << 8 | (34 + y / 20)));
    const int stars[][2] = {{50, 50}, {120, 80}, {200, 150}, {280, 30}, {160, 100}};
    for (const auto& s : stars)
        for (int k = 0; k < 4; ++k) set(sky, s[0] + k % 2, s[1] + k / 2, 0x535353);
    for (const OptimisedMode mode : {OptimisedMode::mode3200, OptimisedMode::shr}) {
        SCOPED_TRACE(name_of(mode, Dither::fs));
        const RgbPicture out = shown(convert_optimised(sky, mode, Dither::fs, false).front());
        for (const auto& s : stars)
            for (int k = 0; k < 4; ++k) EXPECT_EQ(out.at(s[0] + k % 2, s[1] + k / 2)[1], 85) << s[0] << ", " << s[1];
    }
}

TEST(OptimisedStages, AreasOfOneHardwareColourStayExactInEveryModeAndDither) {
    // A letterboxed photo: a black bar and a bar of a mid hardware colour
    // either side of busy colour, whose error must not spill into them; and a
    // flat grey within a just-noticeable step of a hardware grey, drawn in it.
    RgbPicture boxed(320, 200);
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x)
            set(boxed, x, y,
                x < 16     ? 0
                : x >= 304 ? 0x778899
                           : static_cast<std::uint32_t>((x * 255 / 319) << 16 | (y * 255 / 199) << 8 |
                                                        ((x + 2 * y) * 37 % 256)));
    for (const OptimisedMode mode : all_modes)
        for (const Dither dither : all_dithers) {
            SCOPED_TRACE(name_of(mode, dither));
            const FaultFigures f = faults(boxed, mode, dither);
            ASSERT_TRUE(f.exact_flats);
            EXPECT_EQ(*f.exact_flats, 0);
        }
    const RgbPicture grey = flat(0xE5E5E5);  // 229: 221 is within CIEDE2000 2
    for (const OptimisedMode mode : all_modes) {
        SCOPED_TRACE(name_of(mode, Dither::fs));
        const RgbPicture out = shown(convert_optimised(grey, mode, Dither::fs, false).front());
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < out.width; ++x) ASSERT_EQ(out.at(x, y)[0], 221) << x << ", " << y;
    }
}

TEST(OptimisedStages, TextOnAFlatBackgroundKeepsItsShapeInEveryModeAndDither) {
    // Black strokes on a green no hardware colour is near (so it is dithered).
    RgbPicture text = flat(0x5EC36E);
    for (int y = 20; y < 180; ++y)
        for (int x = 10; x < 310; ++x)
            if ((x % 9 == 0 || (y % 12 == 0 && x % 9 < 6) || (x + y) % 17 == 0) && y % 12 < 8) set(text, x, y, 0);
    for (const OptimisedMode mode : all_modes)
        for (const Dither dither : all_dithers) {
            SCOPED_TRACE(name_of(mode, dither));
            const FaultFigures f = faults(text, mode, dither);
            ASSERT_TRUE(f.shape_errors);
            EXPECT_EQ(*f.shape_errors, 0);
        }
}

TEST(OptimisedStages, EveryModeKeepsItsQualityOnABenchmarkPicture) {
    // Floors a little under what each mode measures today on the benchmark's
    // gradient with its default dither (README, picture quality).
    const FittedPicture source = read_source_picture(TAVELIN_SOURCE_DIR "/bench/pictures/gradient.bmp");
    ASSERT_TRUE(source.ok());
    const struct {
        OptimisedMode mode;
        double most;
    } floors[] = {{OptimisedMode::mode3200, 0.5}, {OptimisedMode::shr, 0.8}, {OptimisedMode::mode640, 0.9}};
    for (const auto& f : floors) {
        SCOPED_TRACE(name_of(f.mode, Dither::fs));
        const auto q = measure_quality(source.picture,
                                       shown(convert_optimised(source.picture, f.mode, Dither::fs, false).front()));
        ASSERT_TRUE(q);
        EXPECT_LT(q->blurred_de2000, f.most);
    }
}

TEST(OptimisedStages, A640PictureDitheredWithoutRefinementHasItsEntriesRefitted) {
    // Ordered and undithered 640-mode pictures keep their pixels, but their
    // palette entries are refitted for the eye, the even pairs' and the odd
    // pairs' together: the benchmark's deep field measures 2.24 and 2.26 with
    // the refit, 3.98 and 4.02 without.
    const FittedPicture source = read_source_picture(TAVELIN_SOURCE_DIR "/bench/pictures/deep_field.bmp");
    ASSERT_TRUE(source.ok());
    for (const Dither dither : {Dither::ordered, Dither::none}) {
        SCOPED_TRACE(name_of(OptimisedMode::mode640, dither));
        const auto files = convert_optimised(source.picture, OptimisedMode::mode640, dither, false);
        const auto q = measure_quality(source.picture, shown(files.front()));
        ASSERT_TRUE(q);
        EXPECT_LT(q->blurred_de2000, 3.0);
        // Columns 2 and 3 (entries 0-7) still hold what columns 0 and 1 (8-15) do.
        const std::vector<std::uint8_t>& bytes = files.front().bytes;
        for (std::size_t p = 0; p < 16; ++p)
            for (std::size_t e = 0; e < 8; ++e) {
                const std::size_t at = palettes_offset + p * palette_bytes + 2 * e;
                EXPECT_EQ(bytes[at], bytes[at + 16]);
                EXPECT_EQ(bytes[at + 1], bytes[at + 17]);
            }
    }
}

}  // namespace tavelin::test
