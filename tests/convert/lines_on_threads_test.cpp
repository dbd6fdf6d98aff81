// The stages that share their lines among threads write the same files
// whatever the number of threads: 1, 2, 3, 8 and 7 (which does not divide
// the 200 lines).
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "convert/color3200/color3200_stage.h"
#include "convert/grey/grey_dither_stage.h"
#include "convert/grey/greyscale_stage.h"
#include "write/file_bytes.h"
#include "write/output_writer.h"
#include "write/pending_outputs.h"
#include "tests/support/bmp_builder.h"
#include "tests/support/temp_dir.h"
#include "library/stage_runs.h"

namespace tavelin::test {

namespace {

// Colours that change from pixel to pixel and line to line, many to a line.
BmpImage busy_picture(int width, int height, int bits) {
    BmpImage img(width, height, bits);
    // Multiplying by an odd number modulo 2^24 maps different values to different values, so the
    // 256 palette entries are all distinct: entry 0 is black, entry 1 is 0x3779B1.
    if (bits == 8)
        for (std::uint32_t i = 0; i < 256; ++i) img.palette.push_back((i * 0x9E3779B1u) & 0xFFFFFFu);
    // The seed is fixed, so each call with the same size and depth returns the same picture and
    // any difference in the files comes from the run.
    std::uint32_t state = 12345;
    for (auto& p : img.pixels) {
        state = state * 1103515245u + 12345u;
        // The lowest bits of this kind of generator repeat after a few steps (bit 0 just
        // alternates). Dropping eight of them leaves the 24 bits a pixel can use.
        const std::uint32_t noise = state >> 8;
        p = bits == 8 ? (noise & 0xFF) : (noise & 0xFFFFFFu);
    }
    // Smooth bands among the noise, so that lines differ in how many colours they hold.
    for (int y = 0; y < height; y += 3)
        for (int x = 0; x < width; ++x)
            img.at(x, y) = bits == 8 ? static_cast<std::uint32_t>(y % 256)
                                     : static_cast<std::uint32_t>((x * 255 / width) << 16 | (y % 256) << 8 | 0x40);
    return img;
}

// One stage under one group of settings. Both functions are called again for each thread count, on
// a fresh run, so they must not keep anything between calls.
struct Case {
    const char* what;
    BmpImage picture;
    std::function<void(ConversionSettings&)> set;
    std::function<StageWork(ConversionRun&)> work;
};

using Files = std::vector<std::vector<std::uint8_t>>;

// Builds a new run on each call, so that nothing computed with one thread count can reach the
// next. The bytes come back in the order of the work's file list, which lets the caller compare
// file by file.
Files files_of(const Case& c, unsigned threads) {
    std::ostringstream out;
    ConversionRun run(out);
    run.line_threads = threads;
    run.names = build_file_names("nowhere/pic");
    run.source = PictureBytes::from_bytes(c.picture.encode());
    c.set(run.settings);
    // The helpers running, as the 3200-colour stage leaves them for the grey
    // stages in the cascade: light work uses only helpers already running.
    auto nothing = [](LineRange) {};
    // Must stay between setting line_threads and calling c.work: without it the light grey stages
    // would find no helpers to share their lines with.
    run.for_line_ranges(200, nothing);
    const StageWork work = c.work(run);
    EXPECT_TRUE(work.outcome.ok()) << c.what;
    Files files;
    for (const OutputFile& f : work.files) files.push_back(file_bytes(*f.content));
    return files;
}

// Leaves mode3200_merge alone: the unmerged cases keep its default, and a caller that wants a
// merge sets it as well.
void quantized(ConversionSettings& s) {
    s.mode3200_quantize = true;
    s.mode3200_match = MatchMethod::levels;
    s.mode3200_threshold = {3, 5, 7};
    s.mode3200_threshold_all = 6;
    s.mode3200_black_clamp = true;
    s.mode3200_white_clamp = true;
    s.mode3200_source_colors = true;
}

// The lambdas capture nothing, so the functions stored in the cases stay valid after this returns.
std::vector<Case> cases() {
    const auto mode3200 = [](ConversionRun& r) { return color_3200_work(r, r.source); };
    const auto greyscale = [](ConversionRun& r) { return greyscale_work(r, r.source); };
    const auto dither = [](ConversionRun& r) { return grey_dither_work(r, r.source); };
    return {
        {"3200, quantized, levels, clamps, source colours", busy_picture(320, 200, 24), quantized, mode3200},
        {"3200, quantized, brightness", busy_picture(320, 200, 24),
         [](ConversionSettings& s) {
             s.mode3200_quantize = true;
             s.mode3200_match = MatchMethod::brightness;
         },
         mode3200},
        {"3200, shift reduction, EGA snap", busy_picture(320, 200, 24),
         [](ConversionSettings& s) { s.ega_snap = true; }, mode3200},
        {"3200, 8-bit 640 x 400", busy_picture(640, 400, 8), quantized, mode3200},
        {"3200, 24-bit 640 x 400 unmerged", busy_picture(640, 400, 24), quantized, mode3200},
        {"3200, 24-bit 640 x 400 both merges", busy_picture(640, 400, 24),
         [](ConversionSettings& s) {
             quantized(s);
             s.mode3200_merge = MergeMode::both;
         },
         mode3200},
        {"greyscale 320 x 200", busy_picture(320, 200, 24), [](ConversionSettings&) {}, greyscale},
        {"greyscale 8-bit 640 x 400", busy_picture(640, 400, 8), [](ConversionSettings&) {}, greyscale},
        {"grey dither 320 x 200", busy_picture(320, 200, 8), [](ConversionSettings& s) { s.grey_tint = 'C'; }, dither},
        {"grey dither 24-bit 640 x 400", busy_picture(640, 400, 24), [](ConversionSettings&) {}, dither},
    };
}

}  // namespace

// The run with one thread is the reference for all the others. With 7 threads the lines cannot be
// shared out evenly, as 200 = 7 * 28 + 4, and with 3 two lines are left over.
TEST(LinesOnThreads, AnyNumberOfThreadsWritesTheSameFiles) {
    for (const Case& c : cases()) {
        const Files alone = files_of(c, 1);
        // A stage that gave no files would otherwise pass, with nothing compared.
        ASSERT_FALSE(alone.empty()) << c.what;
        for (const unsigned threads : {2u, 3u, 7u, 8u}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(threads) + " threads");
            const Files shared = files_of(c, threads);
            ASSERT_EQ(shared.size(), alone.size());
            for (std::size_t f = 0; f < alone.size(); ++f) {
                // The loop below is bounded by the reference's size only, so a shorter file must
                // stop the test here.
                ASSERT_EQ(shared[f].size(), alone[f].size()) << "file " << f;
                // Ends at the file's size when all bytes agree. Otherwise it is the position of
                // the first difference, which tells more than a dump of two whole files.
                std::size_t first = 0;
                while (first < alone[f].size() && shared[f][first] == alone[f][first]) ++first;
                EXPECT_EQ(first, alone[f].size()) << "file " << f << " differs first at byte " << first;
            }
        }
    }
}

// The 3200-colour stage writes its preview while the lines are still being
// made, a block at a time as their lines are done; the file on disk is the
// one the stage's work describes, made row by row alone.
TEST(LinesOnThreads, ThePreviewWrittenAheadIsThePreviewOfTheWork) {
    struct Shape {
        int width, height;
        MergeMode merge;
    };
    for (const Shape shape :
         {Shape{320, 200, MergeMode::none}, Shape{640, 400, MergeMode::none}, Shape{640, 400, MergeMode::both}}) {
        for (const unsigned threads : {1u, 3u, 8u}) {
            SCOPED_TRACE(std::to_string(shape.width) + " x " + std::to_string(shape.height) + ", merge " +
                         std::to_string(static_cast<int>(shape.merge)) + ", " + std::to_string(threads) + " threads");
            // A new directory for each shape and thread count, so a preview from an earlier round
            // cannot be read as this one's.
            TempDir dir;
            std::ostringstream out;
            ConversionRun run(out);
            run.line_threads = threads;
            run.names = build_file_names(dir.file("pic"));
            run.source = PictureBytes::from_bytes(busy_picture(shape.width, shape.height, 24).encode());
            quantized(run.settings);
            run.settings.mode3200_merge = shape.merge;
            // Taken from the work's content in memory, before the conversion writes anything. One
            // thread is tested too, because the reference here is the work and not another thread
            // count.
            std::vector<std::uint8_t> expected;
            for (const OutputFile& f : color_3200_work(run, run.source).files)
                if (f.kind == FileKind::dib) expected = file_bytes(*f.content);
            ASSERT_FALSE(expected.empty());
            EXPECT_EQ(convert_3200(run, run.source).result(), ConversionResult::result_ok);
            // The outputs are pending until they are committed, so the preview is read back only
            // after this.
            ASSERT_TRUE(commit_pending_outputs(run.output_owner));
            EXPECT_EQ(dir.read("pic.dib"), expected);
        }
    }
}

}  // namespace tavelin::test
