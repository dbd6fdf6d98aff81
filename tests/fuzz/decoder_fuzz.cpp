// Fuzz target: the picture decoders on any bytes. The first byte picks the
// file name the bytes are read under (so the name's kind is tried too); the
// rest is the file. Built with -fsanitize=fuzzer it is a libFuzzer target;
// built plainly (as the tests do) it replays every file named on its command
// line, or in the folders named.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "read/reader_limits.h"
#include "shr/bmp_picture.h"
#include "shr/packed_picture.h"
#include "shr/shr_picture_file.h"
#include "draw/sheet_layout.h"

namespace {

constexpr const char* file_names[] = {
    "in.SHR#C10000", "in.SH3#C10002", "in#C00001", "in#C00002", "in.dib", "in.256", "in.VOX", "in",
};

// A decoded picture must be whole: a size in bounds (the BMP files read back
// keep the limit of every picture reader) and one pixel buffer that fits it.
void check_picture(const tavelin::RgbPicture& picture, int largest_side = static_cast<int>(tavelin::max_picture_side)) {
    if (picture.width <= 0 || picture.height <= 0 || picture.width > largest_side || picture.height > largest_side)
        __builtin_trap();
    if (picture.rgb.size() != static_cast<std::size_t>(picture.width) * picture.height * 3) __builtin_trap();
}

void check_decode(const tavelin::Decoded<tavelin::RgbPicture>& decoded) {
    if (decoded.ok()) check_picture(decoded.picture);
    else if (decoded.picture.width != 0 || !decoded.picture.rgb.empty())
        __builtin_trap();  // a refusal holds no picture
}

void run_once(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    const tavelin::ByteView bytes(data + 1, size - 1);
    const std::string name = file_names[data[0] % std::size(file_names)];
    const tavelin::Decoded<tavelin::RgbPicture> decoded = tavelin::decode_picture_bytes(bytes, name);
    check_decode(decoded);
    check_decode(tavelin::decode_packed_screen(bytes));
    check_decode(tavelin::decode_apf_picture(bytes));
    check_decode(tavelin::decode_bmp_picture(bytes));
    if (decoded.ok()) {
        // Joining and laying out what was decoded must hold together too.
        if (auto joined = tavelin::interleave_fields(decoded.picture, decoded.picture)) check_picture(*joined, 8192);
        const tavelin::ViewLayout layout{1, true, false};
        const tavelin::ViewSize size_shown = tavelin::view_size(decoded.picture.width, decoded.picture.height, layout);
        if (size_shown.width <= tavelin::largest_view_side && size_shown.height <= tavelin::largest_view_side)
            check_picture(tavelin::enlarge_picture(decoded.picture, layout), tavelin::largest_view_side);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    run_once(data, size);
    return 0;
}
