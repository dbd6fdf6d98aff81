// The quality benchmark of the optimised conversions: every mode with every
// dither over the pictures in a folder (bench/pictures by default), each
// conversion timed (processor time, one core) and scored against its source; the cascade's
// own output of each picture (made by a whole program run in a scratch folder)
// is scored too, as the figure no mode may fall behind. Prints a table of
// picture x mode x dither, then the means per mode and dither.
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "convert/optimised/optimised_conversion.h"
#include "core/messages.h"
#include "core/unique_tag.h"
#include "driver/tavelin_main.h"
#include "file/binary_file.h"
#include "read/load_picture.h"
#include "quality/picture_quality.h"
#include "quality/shown_output.h"

namespace {

namespace fs = std::filesystem;
using namespace tavelin;

struct Choice {
    const char* name;
    OptimisedMode mode;
};
constexpr Choice modes[] = {{"3200", OptimisedMode::mode3200},
                            {"shr", OptimisedMode::shr},
                            {"640", OptimisedMode::mode640}};
struct DitherName {
    const char* name;
    Dither dither;
};
constexpr DitherName dithers[] = {{"fs", Dither::fs},
                                  {"sierra", Dither::sierra},
                                  {"atkinson", Dither::atkinson},
                                  {"ordered", Dither::ordered},
                                  {"none", Dither::none}};

// The name the optimised conversions' files are decoded under (their kind
// comes from their size; the name would only break a tie).
constexpr const char* made_name = "optimised";

std::vector<std::uint8_t> read_whole(const fs::path& path) {
    BinaryFile file = BinaryFile::open_read(path.string());
    if (!file.is_open()) return {};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(std::max(std::int64_t{0}, file.size())));
    if (!file.read_exact(bytes.data(), bytes.size())) return {};
    return bytes;
}

// Blurred error of what the cascade writes for the picture with no options.
double cascade_error(const fs::path& picture, const RgbPicture& source) {
    // A folder of this run's own, so that two benchmarks at once never clear each other's.
    const fs::path scratch =
        fs::temp_directory_path() / ("tavelin-bench-" + unique_tag(12) + "-" + picture.stem().string());
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    fs::copy_file(picture, scratch / picture.filename());
    std::ostringstream quiet;
    std::istringstream no_input;
    const fs::path base = scratch / picture.stem();
    (void)tavelin_main({base.string() + ".bmp"}, no_input, quiet);
    double error = -1;
    for (const fs::path& made : {fs::path(base.string() + ".SH3#C10002"), fs::path(base.string() + ".SH3"),
                                 fs::path(base.string() + ".SHR#C10000"), fs::path(base.string() + ".SHR")}) {
        if (!fs::exists(made)) continue;
        if (const auto decoded = decode_output(made.string(), read_whole(made)).picture)
            if (const auto figures = measure_quality(source, *decoded)) error = figures->blurred_de2000;
        break;
    }
    fs::remove_all(scratch);
    return error;
}

// The pictures drawn by make_pictures.py; the others are photos. Streaks and
// dots are goals on the photos, shape errors and exact flats on the drawings.
bool drawn(const std::string& name) {
    for (const char* d : {"flat_art", "gradient", "hue_sweep", "screenshot", "terminal"})
        if (name == d) return true;
    return false;
}

struct Sum {
    double error = 0, worst = 0, slowest_ms = 0;
    std::string worst_picture;
    int count = 0, worse_than_cascade = 0;
    double row_streak = 0, column_streak = 0, flat_dots = 0;
    int photos = 0;
    double worst_shape = 0, worst_exact = 0;
};

std::string percent(const std::optional<double>& share) {
    if (!share) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", 100 * *share);
    return text;
}

void add_faults(Sum& sum, const std::string& name, const FaultFigures& f) {
    if (!drawn(name)) {
        sum.row_streak += f.row_streak;
        sum.column_streak += f.column_streak;
        sum.flat_dots += f.flat_dots_per_thousand;
        ++sum.photos;
    } else {
        sum.worst_shape = std::max(sum.worst_shape, f.shape_errors.value_or(0));
        sum.worst_exact = std::max(sum.worst_exact, f.exact_flats.value_or(0));
    }
}

// A 640-wide picture in shr (seen at 320, each pixel shown twice) and in 640
// mode, both with the default dither and measured at 640 width.
std::string wide_row(const std::string& name, const RgbPicture& source) {
    double error[2] = {0, 0}, ssim[2] = {0, 0};
    const OptimisedMode wide_modes[] = {OptimisedMode::shr, OptimisedMode::mode640};
    for (int m = 0; m < 2; ++m) {
        const auto files = convert_optimised(source, wide_modes[m], Dither::fs, false);
        const auto figures = measure_quality(source, *decode_output(made_name, files.front().bytes).picture);
        error[m] = figures->blurred_de2000;
        ssim[m] = figures->luma_ssim;
    }
    char row[256];
    std::snprintf(row, sizeof row, "| %s | %.3f | %.4f | %.3f | %.4f |\n", name.c_str(), error[0], ssim[0], error[1],
                  ssim[1]);
    return row;
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path folder = argc > 1 ? fs::path(argv[1]) : fs::path(TAVELIN_BENCH_PICTURES);
    std::vector<fs::path> pictures;
    if (fs::is_directory(folder))
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".bmp") pictures.push_back(entry.path());
    std::sort(pictures.begin(), pictures.end());
    if (pictures.empty()) {
        std::cout << format_message(msg::bench_no_pictures, folder.string());
        return 1;
    }
    std::cout << msg::bench_table_head;
    std::map<std::string, Sum> sums;
    char row[256];
    std::vector<std::string> wide_rows;
    for (const fs::path& path : pictures) {
        const FittedPicture read = read_source_picture(path.string());
        if (!read.ok()) continue;
        const std::string name = path.stem().string();
        if (read.picture.width == 640) {  // what 640 mode is for: measured at 640 width
            wide_rows.push_back(wide_row(name, read.picture));
            continue;
        }
        const double cascade = cascade_error(path, read.picture);
        std::snprintf(row, sizeof row, "| %s | cascade | - | %.3f | | | |\n", name.c_str(), cascade);
        std::cout << row;
        for (const Choice& mode : modes)
            for (const DitherName& dither : dithers) {
                // Processor time of this one thread: the conversion runs on one core.
                const std::clock_t start = std::clock();
                const auto files = convert_optimised(read.picture, mode.mode, dither.dither, false);
                const double ms = 1000.0 * static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
                const auto decoded = decode_output(made_name, files.front().bytes).picture;
                const auto figures = measure_quality(read.picture, *decoded);
                const FaultFigures& f = figures->faults;
                std::snprintf(row, sizeof row,
                              "| %s | %s | %s | %.3f | %.3f | %.4f | %.3f | %.3f | %.2f | %s | %s | %.0f |\n",
                              name.c_str(), mode.name, dither.name, figures->blurred_de2000, figures->plain_de2000,
                              figures->luma_ssim, f.row_streak, f.column_streak, f.flat_dots_per_thousand,
                              percent(f.shape_errors).c_str(), percent(f.exact_flats).c_str(), ms);
                std::cout << row << std::flush;
                Sum& sum = sums[std::string(mode.name) + " | " + dither.name];
                sum.error += figures->blurred_de2000;
                if (figures->blurred_de2000 >= sum.worst) {
                    sum.worst = figures->blurred_de2000;
                    sum.worst_picture = name;
                }
                sum.slowest_ms = std::max(sum.slowest_ms, ms);
                ++sum.count;
                add_faults(sum, name, f);
                if (cascade >= 0 && figures->blurred_de2000 > cascade) ++sum.worse_than_cascade;
            }
    }
    std::cout << msg::bench_wide_head;
    for (const std::string& r : wide_rows) std::cout << r;
    std::cout << msg::bench_summary_head;
    for (const Choice& mode : modes)
        for (const DitherName& dither : dithers) {
            const Sum& s = sums[std::string(mode.name) + " | " + dither.name];
            const double photos = std::max(1, s.photos);
            std::snprintf(row, sizeof row,
                          "| %s | %s | %.3f | %s %.3f | %.0f | %d | %.3f | %.3f | %.2f | %.2f | %.2f |\n", mode.name,
                          dither.name, s.error / std::max(1, s.count), s.worst_picture.c_str(), s.worst, s.slowest_ms,
                          s.worse_than_cascade, s.row_streak / photos, s.column_streak / photos, s.flat_dots / photos,
                          100 * s.worst_shape, 100 * s.worst_exact);
            std::cout << row;
        }
    return 0;
}
