// Dithering a field line by line in linear light. Error diffusion runs
// serpentine (left to right on even lines, right to left on odd ones) and
// carries each pixel's error to its neighbours by the chosen kernel; the
// ordered dither nudges each pixel's lightness by an 8 x 8 threshold matrix.
// Colours are chosen in Oklab among the entries the pixel's column may use.
//
// A line is dithered into pending error first and committed after (or
// dropped, for a line shown exactly).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "color/color_space.h"
#include "convert/optimised/shown_color.h"

namespace tavelin {

enum class Dither { fs, sierra, atkinson, ordered, none };

// What choosing each entry costs beyond its squared Oklab distance (a 640-mode
// pair's mix of two far colours, seen up close as a stripe, is a last resort).
using EntryPenalty = std::array<float, 16>;

class LineDitherer {
public:
    LineDitherer(Dither dither, std::size_t width, bool mode640);

    // The colours line y should show: source plus the error carried down to it.
    void targets(const LinearRgb* source, std::vector<LinearRgb>& out) const;

    // Picks an entry for every pixel of line y into indices. A pixel marked in
    // keep (when given) whose colour word in exact the palette holds shows it,
    // and neither takes nor passes on error: flats of one hardware colour stay exact.
    // A pixel marked in smooth (when given, with the source line) takes only
    // entries little farther from its source colour than the nearest: in a
    // smooth area a pixel of a far colour is seen as a dot, however well it
    // evens out the error.
    void dither(std::size_t y, const std::vector<LinearRgb>& targets, const Palette16& palette, std::uint8_t* indices,
                const std::uint8_t* keep = nullptr, const int* exact = nullptr, const EntryPenalty* penalty = nullptr,
                const LinearRgb* source = nullptr, const std::uint8_t* smooth = nullptr);

    // Hands the last dithered line's error on to the lines below and moves down.
    void commit();
    // Moves down without passing anything on: a line shown exactly stops the error.
    void stop();

private:
    void shift_down();
    Dither dither_;
    bool mode640_;
    std::vector<LinearRgb> carried_[3];  // error waiting for this line and the next two
    std::vector<LinearRgb> pending_[2];  // what the last dithered line passes to the next two
};

}  // namespace tavelin
