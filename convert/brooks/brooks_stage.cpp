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
#include "convert/brooks/brooks_stage.h"

#include <array>
#include <string>
#include <vector>

#include "color/ega_snap.h"
#include "convert/brooks/line_palette.h"
#include "convert/brooks/pair_merge.h"
#include "core/messages.h"
#include "image/output_writer.h"
#include "image/stage_input.h"

namespace tavelin {

namespace {

using R = ConversionResult;

static_assert(brooks_file_pixel_bytes + brooks_file_palette_bytes == 38400);
static_assert(brooks_file_palette_bytes == 200 * brooks_line_palette_bytes);

constexpr std::int16_t merge_none = 0;
constexpr std::int16_t merge_pixel_pairs_only = 2;
constexpr std::int16_t merge_scanline_pairs_only = 3;
constexpr std::int16_t merge_both = 4;

// What the header says about the picture: converted with this row size, or
// declined with a result. Clears brooks_merge where merging cannot apply.
Outcome check_header(const BmpHeader& h, std::int16_t& brooks_merge, std::int16_t& row_size) {
    if (!h.is_plain_bmp()) return R::result_not_applicable;
    const bool small = h.has_size(320, 200), large = h.has_size(640, 400);
    if (h.bit_count == 24) {
        if (small) brooks_merge = merge_none;
        if (small || large) {
            row_size = small ? 960 : 1920;
            return {};
        }
        if (h.has_size(640, 200)) brooks_merge = merge_none;
        if (h.has_size(320, 400) || h.has_size(640, 200)) return R::result_no_brooks_size;
        return R::result_bad_size;
    }
    if (h.bit_count == 8) {
        const bool no_brooks = h.has_size(320, 400) || h.has_size(640, 200);
        if (small || large || no_brooks) brooks_merge = merge_none;
        if (small || large) {
            row_size = small ? 320 : 640;
            return {};
        }
        return no_brooks ? R::result_no_brooks_size : R::result_bad_size;
    }
    return R::result_not_applicable;
}

// The preview first, then (for 640 x 400) the odd-line file, then the .SH3 file;
// all exist before the first row is read.
std::vector<FileKind> planned_files(bool four_hundred) {
    if (four_hundred) return {FileKind::dib, FileKind::vo3, FileKind::sh3};
    return {FileKind::dib, FileKind::sh3};
}

// The odd source lines of a 640 x 400 picture (the .VO3 file), or all lines,
// and the even ones (the .SH3 file of a 640 x 400 picture).
struct BrooksPictures {
    BrooksFile first;
    BrooksFile second;
};

class BrooksConverter {
public:
    BrooksConverter(ConversionRun& run, BmpReader& reader, std::int16_t row_size)
        : run_(run), reader_(reader), row_size_(row_size),
          row_bytes_(static_cast<std::size_t>(row_size)), true_color_(row_size == 960 || row_size == 1920) {}

    // Reads every row, bottom first, and builds the pictures and their line
    // palettes. false on a short read.
    bool convert_picture(bool four_hundred, BrooksPictures& pictures, std::vector<std::string>& messages) {
        const bool merging = run_.settings.brooks_merge != merge_none;
        for (int n = 199; n >= 0; --n) {
            if (merging) {
                if (!read_merged_pair(n == 199, messages)) return false;
            } else if (!read_row()) {
                return false;
            }
            convert_line(pictures.first, n);
            if (!four_hundred) continue;
            // Merged: both pictures get the same line.
            if (!merging && !read_row()) return false;
            convert_line(pictures.second, n);
        }
        return true;
    }

private:
    bool read_row() { return read_snapped(run_.row_buffer.data()); }

    bool read_snapped(std::uint8_t* row) {
        if (!reader_.read_row(row, row_bytes_)) return false;
        if (true_color_ && run_.settings.ega_snap == 1) snap_rgb_row_to_ega(row, row_size_);
        return true;
    }

    bool read_merged_pair(bool first_pass, std::vector<std::string>& messages) {
        std::uint8_t* row = run_.row_buffer.data();
        if (!read_snapped(row) || !read_snapped(second_row_.data())) return false;
        const std::int16_t mode = run_.settings.brooks_merge;
        if (mode == merge_scanline_pairs_only || mode == merge_both) {
            if (first_pass) messages.emplace_back(msg::merging_scanlines);
            merge_scanline_pair(row, second_row_.data(), row_bytes_);
        }
        if (mode == merge_pixel_pairs_only || mode == merge_both) {
            if (first_pass) messages.emplace_back(msg::merging_pixels);
            merge_pixel_pairs(row, row_bytes_);
        }
        return true;
    }

    void convert_line(BrooksFile& picture, int n) {
        std::uint8_t* palette = picture.line_palettes.data() + static_cast<std::size_t>(n) * brooks_line_palette_bytes;
        brooks_convert_line(line_, run_.settings, run_.row_buffer.data(), row_size_, run_.bmp_palette.data(),
                            picture.pixels.data() + static_cast<std::size_t>(n) * brooks_line_bytes, palette);
    }

    ConversionRun& run_;
    BmpReader& reader_;
    const std::int16_t row_size_;
    const std::size_t row_bytes_;
    const bool true_color_;
    BrooksLineState line_;
    std::array<std::uint8_t, row_buffer_bytes> second_row_{};
};

}  // namespace

StageWork brooks_work(ConversionRun& run) {
    BmpReader reader;
    if (const Outcome o = open_stage_input(reader, run.input(), run.header, run.settings.split_output); !o.ok())
        return o;
    const BmpHeader& h = run.header;
    std::int16_t row_size = 0;
    if (const Outcome o = check_header(h, run.settings.brooks_merge, row_size); !o.ok()) return o;
    // Half screens are made by the greyscale stage; a 640 x 400 picture is handed on.
    if (run.settings.split_output == 1) return R::result_not_applicable;

    if (h.bit_count == 8) {
        if (!reader.read_color_table(h, run.bmp_palette.data(), 256)) return R::result_input_error;
        if (run.settings.ega_snap == 1) snap_palette_to_ega(run.bmp_palette.data(), ega_bmp_palette, 256);
    } else if (!reader.skip_color_table(h, 0)) {
        return R::result_input_error;
    }

    const bool four_hundred = h.height == 400;
    BrooksPictures pictures;
    std::vector<std::string> messages;
    BrooksConverter converter(run, reader, row_size);
    if (!converter.convert_picture(four_hundred, pictures, messages))
        return StageWork::stopped(R::result_input_error, planned_files(four_hundred));

    // The preview shows what the files hold, line by line in reading order.
    BrooksPreviewFile preview{static_cast<std::uint32_t>(h.width), static_cast<std::uint32_t>(h.height), {}};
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
    work.line(format_message(msg::brooks_created, run.names.sh3_path));
    if (four_hundred) work.line(format_message(msg::brooks_created, run.names.vo3_path));
    if (h.width == 640) work.line(std::string(msg::horizontal_reduced));
    if (four_hundred) work.line(std::string(msg::vertical_reduced));
    work.line(format_message(msg::dib_created, run.names.dib_path));
    return work;
}

ConversionResult convert_brooks(ConversionRun& run) {
    const Outcome o = write_stage_files(run, brooks_work(run));
    if (!o.ok()) return o.result;
    return run.settings.skip_greyscale != 0 ? R::result_ok : R::result_not_applicable;
}

}  // namespace tavelin
