// Fuzz targets of the picture readers: one reader on any bytes, its rows
// streamed into the resampler and fitted to a screen, as the program reads a
// picture. Built once per reader (TAVELIN_FUZZ_PNG, _JPEG, _GIF, _BMP, _WEBP,
// _TIFF or _HEIF names it). Bytes whose signature calls for another reader are passed over at once,
// as the program would never give them to this one: the fuzzer's time goes to
// inputs the reader takes. With -fsanitize=fuzzer it is a libFuzzer target;
// built plainly (as the tests do) it replays every file named on its command
// line, or in the folders named.
#include <algorithm>
#include <cstdint>
#include <span>

#include "core/fit_settings.h"
#include "read/byte_source.h"
#include "read/load_picture.h"
#include "read/format_detection.h"
#include "read/reader_limits.h"

namespace {

#if defined(TAVELIN_FUZZ_PNG)
constexpr tavelin::PictureFormat fuzzed = tavelin::PictureFormat::png;
#elif defined(TAVELIN_FUZZ_JPEG)
constexpr tavelin::PictureFormat fuzzed = tavelin::PictureFormat::jpeg;
#elif defined(TAVELIN_FUZZ_GIF)
constexpr tavelin::PictureFormat fuzzed = tavelin::PictureFormat::gif;
#elif defined(TAVELIN_FUZZ_BMP)
constexpr tavelin::PictureFormat fuzzed = tavelin::PictureFormat::bmp;
#elif defined(TAVELIN_FUZZ_WEBP)
constexpr tavelin::PictureFormat fuzzed = tavelin::PictureFormat::webp;
#elif defined(TAVELIN_FUZZ_TIFF)
constexpr tavelin::PictureFormat fuzzed = tavelin::PictureFormat::tiff;
#elif defined(TAVELIN_FUZZ_HEIF)
constexpr tavelin::PictureFormat fuzzed = tavelin::PictureFormat::heif;
#else
#error "TAVELIN_FUZZ_PNG, _JPEG, _GIF, _BMP, _WEBP, _TIFF or _HEIF names the reader to build the target for"
#endif

// The HEIF reader takes AVIF files as well.
bool for_this_reader(tavelin::PictureFormat format) {
    return format == fuzzed || (fuzzed == tavelin::PictureFormat::heif && format == tavelin::PictureFormat::avif);
}

void run_once(const std::uint8_t* data, std::size_t size) {
    if (static_cast<std::int64_t>(size) > tavelin::max_picture_file_bytes) return;
    const std::size_t signature = std::min(size, tavelin::format_signature_bytes);
    if (!for_this_reader(tavelin::detect_picture_format(std::span(data, signature)))) return;
    tavelin::BytesInMemory bytes(data, size);
    tavelin::FitSettings settings;
    settings.background = {10, 20, 30};
    const tavelin::FittedPicture fitted = tavelin::fit_picture_bytes(bytes, settings);
    if (!fitted.ok()) {
        if (!fitted.picture.rgb.empty()) __builtin_trap();  // a failure carries no picture
        return;
    }
    const tavelin::RgbPicture& screen = fitted.picture;
    if (screen.width != 320 || screen.height != 200 || screen.rgb.size() != 320u * 200u * 3u) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    run_once(data, size);
    return 0;
}
