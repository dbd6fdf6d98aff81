// The 3200-colour stage: 256-colour and 24-bit pictures of 320 x 200 or
// 640 x 400 become files with a 16-colour palette for every line, plus a
// 24-bit preview of what was written.
//
// File layout (no header):
//   0      32000 bytes  200 lines of 160 bytes, two 4-bit indices a byte, left pixel high
//   32000   6400 bytes  200 line palettes of 32 bytes, colour 15 first
//
// A 640 x 400 picture gives two such files: the even source lines in the .SH3
// file, the odd ones in the .VO3 file; of each pixel pair the left one is used.
#include "convert/color3200/color3200_stage.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "color/ega_snap.h"
#include "convert/color3200/line_palette.h"
#include "convert/color3200/pair_merge.h"
#include "core/messages.h"
#include "read/stage_input.h"

namespace tavelin {

namespace {

using R = ConversionResult;

static_assert(mode3200_pixel_bytes + mode3200_palettes_bytes == 38400);
static_assert(mode3200_palettes_bytes == 200 * mode3200_line_palette_bytes);

// What the header says about the picture: converted with this row size, or
// declined with a result.
Outcome check_header(const BmpHeader& h, std::int16_t& row_size) {
    if (!h.is_plain_bmp()) return R::result_not_applicable;
    const bool small = h.has_size(320, 200), large = h.has_size(640, 400);
    if (h.bit_count == 24) {
        if (small || large) {
            row_size = small ? 960 : 1920;
            return {};
        }
        if (h.has_size(320, 400) || h.has_size(640, 200)) return R::result_no_3200_size;
        return R::result_bad_size;
    }
    if (h.bit_count == 8) {
        const bool no_3200 = h.has_size(320, 400) || h.has_size(640, 200);
        if (small || large) {
            row_size = small ? 320 : 640;
            return {};
        }
        return no_3200 ? R::result_no_3200_size : R::result_bad_size;
    }
    return R::result_not_applicable;
}

// The merging M asked for, where it applies: only a 24-bit 640 x 400 picture
// has pairs to merge.
MergeMode merge_of(const BmpHeader& h, MergeMode asked) {
    return h.bit_count == 24 && h.has_size(640, 400) ? asked : MergeMode::none;
}

// The preview first, then (for 640 x 400) the odd-line file, then the .SH3 file;
// all exist before the first row is read.
std::vector<FileKind> planned_files(bool four_hundred) {
    if (four_hundred) return {FileKind::dib, FileKind::vo3, FileKind::sh3};
    return {FileKind::dib, FileKind::sh3};
}

// The odd source lines of a 640 x 400 picture (the .VO3 file), or all lines,
// and the even ones (the .SH3 file of a 640 x 400 picture).
struct Mode3200Pictures {
    Mode3200File first;
    Mode3200File second;
};

// The rows the lines are made from, in reading order (bottom first): where
// the picture holds them as read, or, snapped to the EGA colours or merged in
// pairs, copies changed here.
struct Mode3200Rows {
    std::vector<const std::uint8_t*> rows;
    std::unique_ptr<std::uint8_t[]> changed;
};

// Reads every row first, on the calling thread: a short read stops the stage
// before any line is made.
class Mode3200RowReader {
public:
    Mode3200RowReader(const ConversionRun& run, const BmpHeader& header, BmpReader& reader, std::int16_t row_size)
        : merge_(merge_of(header, run.settings.mode3200_merge)),
          reader_(reader),
          row_size_(row_size),
          row_bytes_(static_cast<std::size_t>(row_size)),
          snapping_((row_size == 960 || row_size == 1920) && run.settings.ega_snap) {}

    // One row for each line of the first picture (merged pairs of a 400-line
    // picture serve both pictures), or two, the first picture's first, for a
    // 400-line picture read unmerged. false on a short read.
    bool read_all(bool four_hundred, Mode3200Rows& rows, std::vector<std::string>& messages) {
        const bool merging = merge_ != MergeMode::none;
        const std::size_t count = four_hundred && !merging ? 400 : 200;
        rows.rows.resize(count);
        // Every changed byte is written before it is read: no need to clear them.
        if (merging || snapping_) rows.changed = std::unique_ptr<std::uint8_t[]>(new std::uint8_t[count * row_bytes_]);
        for (std::size_t k = 0; k < count; ++k) {
            if (!rows.changed) {
                if ((rows.rows[k] = reader_.next_row(row_bytes_)) == nullptr) return false;
                continue;
            }
            std::uint8_t* copy = rows.changed.get() + k * row_bytes_;
            if (!(merging ? read_merged_pair(k == 0, copy, messages) : read_snapped(copy))) return false;
            rows.rows[k] = copy;
        }
        return true;
    }

private:
    bool read_snapped(std::uint8_t* row) {
        if (!reader_.read_row(row, row_bytes_)) return false;
        if (snapping_) snap_rgb_row_to_ega(row, row_size_);
        return true;
    }

    bool read_merged_pair(bool first_pass, std::uint8_t* row, std::vector<std::string>& messages) {
        if (!read_snapped(row) || !read_snapped(second_row_.data())) return false;
        if (merge_ == MergeMode::line_pairs || merge_ == MergeMode::both) {
            if (first_pass) messages.emplace_back(msg::merging_scanlines);
            merge_scanline_pair(row, second_row_.data(), row_bytes_);
        }
        if (merge_ == MergeMode::pixel_pairs || merge_ == MergeMode::both) {
            if (first_pass) messages.emplace_back(msg::merging_pixels);
            merge_pixel_pairs(row, row_bytes_);
        }
        return true;
    }

    const MergeMode merge_;
    BmpReader& reader_;
    const std::int16_t row_size_;
    const std::size_t row_bytes_;
    const bool snapping_;
    std::array<std::uint8_t, row_buffer_bytes> second_row_{};
};

// The preview's fields as the lines are made. Preview row r shows line r of
// the rows read (one row a line), or, for a 400-line picture merged to 200
// lines, line r / 2 in both fields.
Mode3200PreviewShape preview_shape(const BmpHeader& h, const Mode3200Rows& rows, const Mode3200Pictures& pictures) {
    const Mode3200File* second = rows.rows.size() == 400 ? &pictures.second : &pictures.first;
    const auto width = static_cast<std::uint32_t>(h.width), height = static_cast<std::uint32_t>(h.height);
    if (h.height == 400) return Mode3200PreviewShape(width, height, {&pictures.first, second});
    return Mode3200PreviewShape(width, height, {&pictures.first});
}

// Makes every line from its row, the lines shared among the run's threads,
// each thread with line lists of its own. Row k of the rows read is line
// 199 - k of the first picture, or, read unmerged from 400 lines, rows 2m and
// 2m + 1 are line 199 - m of the first and of the second picture. A merged
// 400-line picture gives both pictures the same lines.
void convert_lines(ConversionRun& run, const BmpHeader& header, const ColorTable& table, const Mode3200Rows& rows,
                   std::int16_t row_size, bool four_hundred, Mode3200Pictures& pictures, StageSink* sink) {
    const bool pairs = rows.rows.size() == 400;
    const ConversionSettings& settings = run.settings;
    const std::uint8_t* bmp_palette = table.data();
    // One set of line lists a thread: they are caches only, and clearing them
    // costs more than a line. Each is made by its own thread on its first run
    // of lines, so that the caller clears none of them before the helpers start.
    std::vector<std::optional<Mode3200LineState>> states(run.line_range_threads());
    LinesMade lines_made(rows.rows.size());
    // The preview is written while the lines are made, where the sink can.
    std::unique_ptr<StreamedPreview> preview;
    if (sink) {
        const Mode3200PreviewShape shape = preview_shape(header, rows, pictures);
        preview = sink->stream_preview(shape, lines_made, shape.rows() / rows.rows.size());
    }
    auto lines = [&](LineRange range) {
        {
            const MarkLinesMade mark(lines_made, range);
            std::optional<Mode3200LineState>& made = states[range.thread];
            Mode3200LineState& state = made ? *made : made.emplace();
            for (std::size_t k = range.begin; k < range.end; ++k) {
                Mode3200File& picture = pairs && k % 2 == 1 ? pictures.second : pictures.first;
                const std::size_t n = 199 - (pairs ? k / 2 : k);
                mode3200_convert_line(state, settings, rows.rows[k], row_size, bmp_palette,
                                      picture.pixels.data() + n * mode3200_line_bytes,
                                      picture.line_palettes.data() + n * mode3200_line_palette_bytes);
            }
        }
        if (preview) preview->lines_made();
    };
    const LineRangesFinisher finisher(run);
    // A line is heavy work: short runs, so that the last to end holds up the others little.
    run.start_line_ranges(rows.rows.size(), lines, max_line_threads, most_runs_per_thread);
    // The files are made while the helpers work, as the stage makes them
    // when it writes: this is the point where they are sure to be written.
    if (sink) sink->create_ahead(planned_files(four_hundred));
    if (preview) preview->write();
    run.finish_line_ranges();
    if (four_hundred && !pairs) pictures.second = pictures.first;
}

}  // namespace

StageWork color_3200_work(ConversionRun& run, const StagePicture& picture) {
    return color_3200_work(run, picture, nullptr);
}

StageWork color_3200_work(ConversionRun& run, const StagePicture& picture, StageSink* sink) {
    BmpReader reader;
    BmpHeader h;
    if (const Outcome o = open_stage_input(reader, picture, h); !o.ok()) return o;
    std::int16_t row_size = 0;
    if (const Outcome o = check_header(h, row_size); !o.ok()) return o;
    // Half screens are made by the greyscale stage; a 640 x 400 picture is handed on.
    if (run.half_screens(h)) return R::result_not_applicable;

    ColorTable table{};  // of an 8-bit picture; 24-bit rows hold their colours
    if (h.bit_count == 8) {
        if (!reader.read_color_table(h, table.data(), 256)) return R::result_input_error;
        if (run.settings.ega_snap) snap_palette_to_ega(table.data(), ega_bmp_palette, 256);
    } else if (!reader.skip_color_table(h, 0)) {
        return R::result_input_error;
    }

    const bool four_hundred = h.height == 400;
    Mode3200Rows rows;
    std::vector<std::string> messages;
    if (!Mode3200RowReader(run, h, reader, row_size).read_all(four_hundred, rows, messages))
        return StageWork::stopped(R::result_input_error, planned_files(four_hundred));
    Mode3200Pictures pictures;
    convert_lines(run, h, table, rows, row_size, four_hundred, pictures, sink);

    // The preview shows what the files hold, line by line in reading order.
    Mode3200PreviewFile preview{static_cast<std::uint32_t>(h.width), static_cast<std::uint32_t>(h.height), {}};
    preview.fields.push_back(pictures.first);
    if (four_hundred) preview.fields.push_back(pictures.second);
    StageWork work;
    work.add(FileKind::dib, std::move(preview));
    if (four_hundred) {
        work.add(FileKind::vo3, std::move(pictures.first));
        work.add(FileKind::sh3, std::move(pictures.second));
    } else {
        work.add(FileKind::sh3, std::move(pictures.first));
    }
    work.lines = std::move(messages);
    work.line(format_message(msg::mode3200_created, run.names.sh3_path));
    if (four_hundred) work.line(format_message(msg::mode3200_created, run.names.vo3_path));
    if (h.width == 640) work.line(std::string(msg::horizontal_reduced));
    if (four_hundred) work.line(std::string(msg::vertical_reduced));
    work.line(format_message(msg::dib_created, run.names.dib_path));
    return work;
}

}  // namespace tavelin
