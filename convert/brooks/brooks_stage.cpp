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
#include <optional>
#include <string>
#include <vector>

#include "color/ega_snap.h"
#include "convert/brooks/line_palette.h"
#include "convert/brooks/pair_merge.h"
#include "image/dib_preview.h"
#include "image/output_guard.h"
#include "image/stage_input.h"

namespace tavelin {

namespace {

using R = ConversionResult;

constexpr std::size_t brooks_plane_bytes = 32000;
constexpr std::size_t brooks_palettes_bytes = 200 * brooks_line_palette_bytes;
static_assert(brooks_plane_bytes + brooks_palettes_bytes == 38400);
// Both palette halves live at the start of work_screen_1.
static_assert(2 * brooks_palettes_bytes <= brooks_plane_bytes);

constexpr std::int16_t merge_none = 0;
constexpr std::int16_t merge_pixel_pairs_only = 2;
constexpr std::int16_t merge_scanline_pairs_only = 3;
constexpr std::int16_t merge_both = 4;

// What the header says about the picture: converted with this row size, or
// declined with a result. Clears brooks_merge where merging cannot apply.
std::optional<R> check_header(const BmpHeader& h, std::int16_t& brooks_merge, std::int16_t& row_size) {
    if (!h.is_plain_bmp()) return R::result_not_applicable;
    const bool small = h.has_size(320, 200), large = h.has_size(640, 400);
    if (h.bit_count == 24) {
        if (small) brooks_merge = merge_none;
        if (small || large) {
            row_size = small ? 960 : 1920;
            return std::nullopt;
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
            return std::nullopt;
        }
        return no_brooks ? R::result_no_brooks_size : R::result_bad_size;
    }
    return R::result_not_applicable;
}

struct BrooksOutputs {
    BinaryFile* dib = nullptr;
    BinaryFile* vo3 = nullptr;  // odd source lines of a 640 x 400 picture
    BinaryFile* sh3 = nullptr;
};

// The preview first, then (for 640 x 400) the odd-line file, then the .SH3 file.
bool create_outputs(ConversionRun& run, OutputGuard& guard, bool four_hundred, BrooksOutputs& o) {
    if (!(o.dib = guard.create(run.names.dib_path))) return false;
    if (four_hundred && !(o.vo3 = guard.create(run.names.vo3_path))) return false;
    o.sh3 = guard.create(run.names.sh3_path);
    return o.sh3 != nullptr;
}

class BrooksConverter {
public:
    BrooksConverter(ConversionRun& run, BmpReader& reader, BinaryFile& dib, std::int16_t row_size)
        : run_(run), reader_(reader), dib_(dib), row_size_(row_size),
          row_bytes_(static_cast<std::size_t>(row_size)), true_color_(row_size == 960 || row_size == 1920) {}

    // Reads every row, bottom first, and builds the planes, the line palettes
    // and the preview. false on a short read.
    bool convert_picture(bool four_hundred, std::vector<std::string>& messages) {
        const bool merging = run_.settings.brooks_merge != merge_none;
        for (int n = 199; n >= 0; --n) {
            if (merging) {
                if (!read_merged_pair(n == 199, messages)) return false;
            } else if (!read_row()) {
                return false;
            }
            convert_line(run_.work_screen_2, 0, n);
            if (!four_hundred) continue;
            // Merged: both planes get the same line.
            if (!merging && !read_row()) return false;
            convert_line(run_.work_screen_3, brooks_palettes_bytes, n);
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
            if (first_pass) messages.emplace_back("Merging scanline pairs...\n");
            merge_scanline_pair(row, second_row_.data(), row_bytes_);
        }
        if (mode == merge_pixel_pairs_only || mode == merge_both) {
            if (first_pass) messages.emplace_back("Merging pixel pairs...\n");
            merge_pixel_pairs(row, row_bytes_);
        }
        return true;
    }

    void convert_line(Plane& plane, std::size_t palette_half, int line) {
        const auto n = static_cast<std::size_t>(line);
        std::uint8_t* palette = run_.work_screen_1.data() + palette_half + n * brooks_line_palette_bytes;
        brooks_convert_line(line_, run_.settings, run_.row_buffer.data(), row_size_, run_.bmp_palette.data(),
                            plane.data() + n * brooks_line_bytes, palette, preview_row_.data());
        dib_.write_all(preview_row_.data(), brooks_preview_row_bytes(row_size_));
    }

    ConversionRun& run_;
    BmpReader& reader_;
    BinaryFile& dib_;
    const std::int16_t row_size_;
    const std::size_t row_bytes_;
    const bool true_color_;
    BrooksLineState line_;
    std::array<std::uint8_t, row_buffer_bytes> second_row_{};
    std::array<std::uint8_t, row_buffer_bytes> preview_row_{};
};

bool write_brooks_file(OutputGuard& guard, BinaryFile* file, const Plane& plane, const std::uint8_t* palettes) {
    file->write_all(plane.data(), brooks_plane_bytes);
    file->write_all(palettes, brooks_palettes_bytes);
    return guard.finish(file);
}

}  // namespace

ConversionResult convert_brooks(ConversionRun& run) {
    BmpReader reader;
    if (auto r = open_stage_input(reader, run.names.input_path, run.header, run.settings.split_output)) return *r;
    const BmpHeader& h = run.header;
    std::int16_t row_size = 0;
    if (auto r = check_header(h, run.settings.brooks_merge, row_size)) return *r;
    // Half screens are made by the greyscale stage; a 640 x 400 picture is handed on.
    if (run.settings.split_output == 1) return R::result_not_applicable;

    if (h.bit_count == 8) {
        if (!reader.read_color_table(h, run.bmp_palette.data(), 256)) return R::result_input_error;
        if (run.settings.ega_snap == 1) snap_palette_to_ega(run.bmp_palette.data(), ega_bmp_palette, 256);
    } else if (!reader.skip_color_table(h, 0)) {
        return R::result_input_error;
    }

    const bool four_hundred = h.height == 400;
    OutputGuard guard;
    BrooksOutputs o;
    if (!create_outputs(run, guard, four_hundred, o)) return R::result_output_error;
    write_dib_header(*o.dib, static_cast<std::uint32_t>(h.width), static_cast<std::uint32_t>(h.height));

    std::vector<std::string> messages;
    BrooksConverter converter(run, reader, *o.dib, row_size);
    if (!converter.convert_picture(four_hundred, messages)) return R::result_input_error;
    reader.close();
    if (!guard.finish(o.dib)) return R::result_output_error;

    const std::uint8_t* palettes = run.work_screen_1.data();
    if (four_hundred) {
        if (!write_brooks_file(guard, o.vo3, run.work_screen_2, palettes)) return R::result_output_error;
        if (!write_brooks_file(guard, o.sh3, run.work_screen_3, palettes + brooks_palettes_bytes))
            return R::result_output_error;
    } else if (!write_brooks_file(guard, o.sh3, run.work_screen_2, palettes)) {
        return R::result_output_error;
    }

    messages.push_back("Mode3200 Brooks Format " + run.names.sh3_path + " created.\n");
    if (four_hundred) messages.push_back("Mode3200 Brooks Format " + run.names.vo3_path + " created.\n");
    if (h.width == 640) messages.emplace_back("Horizontal Resolution reduced from 640 to 320 (lossy).\n");
    if (four_hundred)
        messages.emplace_back("Vertical Resolution reduced from 400 to 200 (lossy unless displayed on VOC)\n");
    messages.push_back("Windows DIB " + run.names.dib_path + " created.\n");

    guard.keep();
    for (const auto& m : messages) run.out << m;
    return run.settings.skip_greyscale != 0 ? R::result_ok : R::result_not_applicable;
}

}  // namespace tavelin
