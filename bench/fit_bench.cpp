// Benchmark of fitting: the time to fit pictures of camera sizes to each
// screen, and with file names given, to read and fit each file. --dump=PATH
// also writes the last fitted picture as a 24-bit BMP, to be scored against
// what the cascade made of it.
//
// usage: fit_bench [--dump=PATH] [FILE]...
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "file/binary_file.h"
#include "read/bmp24_encoder.h"
#include "read/fit_picture.h"
#include "read/load_picture.h"

namespace {

using Clock = std::chrono::steady_clock;

double milliseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// A picture with detail everywhere, so no pass can take a short cut.
tavelin::RgbPicture test_card(int width, int height) {
    tavelin::RgbPicture p(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint8_t* px = p.at(x, y);
            px[0] = static_cast<std::uint8_t>(x * 255 / width);
            px[1] = static_cast<std::uint8_t>(y * 255 / height);
            px[2] = static_cast<std::uint8_t>((x ^ y) & 0xFF);
        }
    return p;
}

void write_bmp(const std::string& path, const tavelin::RgbPicture& picture) {
    const std::vector<std::uint8_t> bmp = tavelin::encode_bmp24(picture);
    tavelin::BinaryFile file = tavelin::BinaryFile::create(path);
    if (!file.is_open() || !file.write_all(bmp.data(), bmp.size()) || !file.close())
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    std::string dump;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a.rfind("--dump=", 0) == 0) dump = a.substr(7);
        else files.push_back(a);
    }
    const tavelin::FitSettings screens[] = {{320, 200, tavelin::FitMode::contain, {0, 0, 0}},
                                            {640, 400, tavelin::FitMode::cover, {0, 0, 0}}};
    std::printf("%-28s %-10s %10s %12s\n", "picture", "screen", "ms", "Mpixel/s");
    for (const auto& [w, h] : {std::pair{1024, 768}, std::pair{4000, 3000}, std::pair{8000, 6000}}) {
        const tavelin::RgbPicture card = test_card(w, h);
        for (const tavelin::FitSettings& s : screens) {
            const auto start = Clock::now();
            const tavelin::RgbPicture fitted = tavelin::fit_picture(card, s);
            const double ms = milliseconds_since(start);
            std::printf("card %5d x %-5d (fit)      %4dx%-5d %10.1f %12.1f\n", w, h, s.width, s.height, ms,
                        static_cast<double>(w) * h / 1000.0 / ms);
        }
    }
    tavelin::RgbPicture last;
    for (const std::string& path : files) {
        const auto start = Clock::now();
        tavelin::FittedPicture fitted = tavelin::read_and_fit_picture(path, screens[0]);
        const double ms = milliseconds_since(start);
        if (!fitted.ok()) {
            std::printf("%-28s %s\n", path.c_str(), fitted.error.c_str());
            continue;
        }
        std::printf("%-28s %-10s %10.1f\n", (path + " (read+fit)").c_str(), "320x200", ms);
        last = std::move(fitted.picture);
    }
    if (!dump.empty() && last.width > 0) write_bmp(dump, last);
    return 0;
}
