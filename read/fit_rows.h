// The resampler of fit_picture.h fed by a reader, row by row as the rows are
// decoded: it holds the sums of the screen's pixels and one row of light, never
// the picture, so a run's memory is bounded by the screen whatever the size of
// the picture.
//
// Each row is laid over the background colour and taken to linear light as it
// comes, then spread over the screen rows it feeds by the area-average (or, when
// enlarging, linear) weights; what each pixel adds is its light less the
// background's, so a pixel that never comes (the screen of a GIF beyond its
// frame, a BMP's skipped runs) shows the background. Rows stored turned (a
// photo's EXIF orientation) are resampled as stored into a screen rectangle
// turned the same way, which is turned upright at the end: a small picture
// turned, not a large one.
#pragma once

#include <cstdint>
#include <vector>

#include "core/fit_settings.h"
#include "read/fit_picture.h"
#include "read/row_receiver.h"
#include "read/rgb_picture.h"

namespace tavelin {

class FitRows final : public PictureRows {
public:
    // With keep_screen_size, a picture shown at one of the four screen sizes
    // keeps it rather than being fitted to the settings' size.
    explicit FitRows(const FitSettings& settings, bool keep_screen_size = false);

    // Enough to leave at least two decoded pixels for every screen pixel on
    // each axis, so the averaging still has samples to average.
    [[nodiscard]] double least_scale(int width, int height, int orientation) const override;
    void begin(const RowsLayout& layout) override;
    void take(int y, int first, int step, const std::uint8_t* rgba, int count) override;

    // The fitted screen; the background alone when no picture began.
    [[nodiscard]] RgbPicture finish() const;

    // A source pixel, or a grid row or column, and the weight it is taken with.
    struct Tap {
        int index;
        float weight;
    };

private:
    // The screen's size for a picture shown as display_width x display_height.
    [[nodiscard]] FitSettings target_for(int display_width, int display_height) const;

    FitSettings settings_;
    bool keep_screen_size_;
    FitSettings target_;
    FitPlan plan_;  // in the picture as shown, in pixels the file declares
    int orientation_ = 1;
    bool mirror_x_ = false, mirror_y_ = false;  // of the stored rows against the grid
    int width_ = 0, height_ = 0;                // of the rows that come
    int grid_width_ = 0, grid_height_ = 0;      // the plan's rectangle, as stored
    // For each source column, the grid columns it adds to and by how much,
    // column after column: spread_[spread_start_[x] .. spread_start_[x + 1]).
    std::vector<std::size_t> spread_start_;
    std::vector<Tap> spread_;
    std::vector<std::vector<Tap>> feeds_;  // for each source row: the grid rows it feeds
    float background_light_[3] = {0, 0, 0};
    float delta_[3][256] = {};  // light of each sample less the background's
    std::vector<float> sums_;   // grid_width_ x grid_height_ x 3
    std::vector<float> light_;  // one source row spread over the grid's columns
};

}  // namespace tavelin
