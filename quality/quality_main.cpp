// tavelin-quality SOURCE OUTPUT: how close a converted file looks to its source.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/messages.h"
#include "file/binary_file.h"
#include "read/load_picture.h"
#include "quality/picture_quality.h"
#include "quality/shown_output.h"
#include "tavelin/tavelin.hpp"

namespace {

// The file's bytes; nothing when it cannot be read or is larger than any
// picture file the machine shows.
std::optional<std::vector<std::uint8_t>> read_whole(const std::string& path) {
    tavelin::BinaryFile file = tavelin::BinaryFile::open_read(path);
    if (!file.is_open()) return std::nullopt;
    const std::int64_t size = file.size();
    if (size < 0 || size > tavelin::api::largest_shown_file) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (!file.read_exact(bytes.data(), bytes.size())) return std::nullopt;
    return bytes;
}

std::string fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace tavelin;
    if (argc != 3) {
        std::cout << msg::quality_usage;
        return 1;
    }
    const FittedPicture source = read_source_picture(argv[1]);
    if (!source.ok()) {
        std::cout << format_message(msg::quality_bad_source, argv[1]);
        return 1;
    }
    const auto bytes = read_whole(argv[2]);
    if (!bytes) {
        std::cout << format_message(msg::picture_unreadable, argv[2]);
        return 1;
    }
    const ShownOutput output = decode_output(argv[2], *bytes);
    if (!output.picture) {
        std::cout << output.message;
        return 1;
    }
    const auto figures = measure_quality(source.picture, *output.picture);
    if (!figures) {
        std::cout << format_message(msg::quality_size_mismatch, argv[2]);
        return 1;
    }
    std::cout << format_message(msg::quality_blurred, fixed(figures->blurred_de2000, 3))
              << format_message(msg::quality_plain, fixed(figures->plain_de2000, 3))
              << format_message(msg::quality_ssim, fixed(figures->luma_ssim, 4));
    const FaultFigures& f = figures->faults;
    const auto share = [](const std::optional<double>& s) { return s ? fixed(100 * *s, 2) + "%" : std::string("-"); };
    std::cout << format_message(msg::quality_row_streak, fixed(f.row_streak, 3))
              << format_message(msg::quality_column_streak, fixed(f.column_streak, 3))
              << format_message(msg::quality_flat_dots, fixed(f.flat_dots_per_thousand, 2))
              << format_message(msg::quality_shape_errors, share(f.shape_errors))
              << format_message(msg::quality_exact_flats, share(f.exact_flats));
    return 0;
}
