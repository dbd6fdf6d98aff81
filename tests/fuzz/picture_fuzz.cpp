// Fuzz targets of the picture readers: one reader on any bytes, then the
// result laid over a background and fitted, as the program would. Built once
// per reader (TAVELIN_FUZZ_PNG, _JPEG, _GIF or _BMP names it). With
// -fsanitize=fuzzer it is a libFuzzer target; built plainly (as the tests do)
// it replays every file named on its command line, or in the folders named.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "image/alpha_composite.h"
#include "image/bmp_any_reader.h"
#include "image/fit_picture.h"
#include "image/gif_reader.h"
#include "image/jpeg_reader.h"
#include "image/png_reader.h"

namespace {

tavelin::DecodedPicture decode(const std::uint8_t* data, std::size_t size) {
#if defined(TAVELIN_FUZZ_PNG)
    return tavelin::decode_png(data, size);
#elif defined(TAVELIN_FUZZ_JPEG)
    return tavelin::decode_jpeg(data, size);
#elif defined(TAVELIN_FUZZ_GIF)
    return tavelin::decode_gif(data, size);
#elif defined(TAVELIN_FUZZ_BMP)
    return tavelin::decode_any_bmp(data, size);
#else
#error "TAVELIN_FUZZ_PNG, _JPEG, _GIF or _BMP names the reader to build the target for"
#endif
}

void run_once(const std::uint8_t* data, std::size_t size) {
    const tavelin::DecodedPicture decoded = decode(data, size);
    if (!decoded.ok()) {
        if (!decoded.picture.rgba.empty()) __builtin_trap();  // a failure carries no picture
        return;
    }
    const tavelin::RgbaPicture& p = decoded.picture;
    if (p.width <= 0 || p.height <= 0 || p.rgba.size() != p.pixels() * 4) __builtin_trap();
    const tavelin::RgbPicture flat = tavelin::lay_over_background(p, {10, 20, 30});
    const tavelin::RgbPicture screen = tavelin::fit_picture(flat, {});
    if (screen.width != 320 || screen.height != 200) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    run_once(data, size);
    return 0;
}
