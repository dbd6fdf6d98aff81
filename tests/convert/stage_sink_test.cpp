// What the streaming stages ask of their sink while they compute: the files
// they will write, made ahead in the order of their work, and (3200 colours)
// a preview streamed as its lines are made, of the shape the work's preview
// has. Any sink, the writer's or another front end's, can rely on this.
#include "convert/common/stage_sink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "convert/color3200/color3200_stage.h"
#include "convert/grey/greyscale_stage.h"
#include "tests/support/bmp_builder.h"
#include "write/file_bytes.h"
#include "write/output_writer.h"

namespace tavelin::test {

namespace {

// Outlives the sink and its preview, which both write here by reference, so the test can look once
// the work is done. The atomics are the fields that lines_made sets, as several line threads may
// call it.
struct Recorded {
    std::vector<FileKind> ahead;
    int ahead_calls = 0;
    bool previews_asked = false;
    std::uint32_t width = 0, height = 0;
    std::size_t rows = 0, rows_a_line = 0;
    bool lines_made_before_start = false;
    std::atomic<int> lines_made_calls = 0;
    std::atomic<bool> told_before_marked = false;
    bool written = false, written_before_ahead = false;
};

class RecordingPreview final : public StreamedPreview {
public:
    // Keeps a reference to made, which lines_made reads later, so the stage's LinesMade must live
    // as long as lines are being reported.
    RecordingPreview(Recorded& r, const LinesMade& made, std::size_t lines) : r_(r), made_(made), lines_(lines) {}
    // Told once the run of lines that tells is marked made.
    void lines_made() noexcept override {
        ++r_.lines_made_calls;
        bool any = false;
        // Asks line by line, as made(k, k + 1) covers line k alone, and stops at the first one
        // made. If none is, the call came before its lines were marked.
        for (std::size_t k = 0; k < lines_ && !any; ++k) any = made_.made(k, k + 1);
        if (!any) r_.told_before_marked = true;
    }
    void write() override {
        // A count of 0 here means that the preview was written before the stage had asked for its
        // files to be made.
        r_.written_before_ahead = r_.ahead_calls == 0;
        r_.written = true;
    }

private:
    Recorded& r_;
    const LinesMade& made_;
    std::size_t lines_;
};

class RecordingSink final : public StageSink {
public:
    explicit RecordingSink(Recorded& r) : r_(r) {}
    void create_ahead(const std::vector<FileKind>& kinds) override {
        // The count tells a call with no kinds from no call at all, and appending keeps the kinds
        // of a repeated call visible.
        ++r_.ahead_calls;
        r_.ahead.insert(r_.ahead.end(), kinds.begin(), kinds.end());
    }
    std::unique_ptr<StreamedPreview> stream_preview(const Mode3200PreviewShape& shape, const LinesMade& made,
                                                    std::size_t rows_a_line) override {
        r_.previews_asked = true;
        r_.width = shape.width;
        r_.height = shape.height;
        r_.rows = shape.rows();
        r_.rows_a_line = rows_a_line;
        r_.lines_made_before_start = made.made(0, 1);
        // Turns preview rows back into the stage's lines: 400 rows at 2 rows a line are 200 lines.
        // rows_a_line must not be 0.
        return std::make_unique<RecordingPreview>(r_, made, shape.rows() / rows_a_line);
    }

private:
    Recorded& r_;
};

// 8-bit pictures get a grey table (entry 18 is 0x121212) and indices that grow along both axes.
// 24-bit ones put x in red and y in green, both modulo 256, so x 300, y 2 gives 0x2C0240.
BmpImage gradient(int width, int height, int bits) {
    BmpImage img(width, height, bits);
    if (bits == 8)
        for (std::uint32_t i = 0; i < 256; ++i) img.palette.push_back(i * 0x010101u);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            img.at(x, y) = bits == 8 ? static_cast<std::uint32_t>((x + y) % 256)
                                     : static_cast<std::uint32_t>((x % 256) << 16 | (y % 256) << 8 | 0x40);
    return img;
}

struct Case {
    const char* what;
    BmpImage picture;
    MergeMode merge;
    std::function<StageWork(ConversionRun&, StageSink*)> work;
    bool makes_ahead;  // a 200-line greyscale picture is lighter work than making files ahead
    bool streams_preview;
};

std::vector<FileKind> kinds_of(const StageWork& work) {
    std::vector<FileKind> kinds;
    for (const OutputFile& f : work.files) kinds.push_back(f.kind);
    return kinds;
}

}  // namespace

TEST(StageSink, FilesAreMadeAheadInTheWorksOrderAndThePreviewStreamsItsShape) {
    const auto mode3200 = [](ConversionRun& r, StageSink* s) { return color_3200_work(r, r.source, s); };
    const auto greyscale = [](ConversionRun& r, StageSink* s) { return greyscale_work(r, r.source, s); };
    const std::vector<Case> cases = {
        {"3200 320 x 200", gradient(320, 200, 24), MergeMode::none, mode3200, true, true},
        {"3200 8-bit 640 x 400", gradient(640, 400, 8), MergeMode::none, mode3200, true, true},
        {"3200 640 x 400 merged", gradient(640, 400, 24), MergeMode::both, mode3200, true, true},
        {"greyscale 320 x 200", gradient(320, 200, 24), MergeMode::none, greyscale, false, false},
        {"greyscale 640 x 400", gradient(640, 400, 24), MergeMode::none, greyscale, true, false},
    };
    for (const Case& c : cases) {
        for (const unsigned threads : {1u, 4u}) {
            SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(threads) + " threads");
            std::ostringstream out;
            ConversionRun run(out);
            run.line_threads = threads;
            // The picture comes from memory and RecordingSink creates no file, so this directory
            // need not exist.
            run.names = build_file_names("nowhere/pic");
            run.source = PictureBytes::from_bytes(c.picture.encode());
            run.settings.mode3200_merge = c.merge;
            Recorded r;
            RecordingSink sink(r);
            const StageWork work = c.work(run, &sink);
            ASSERT_TRUE(work.outcome.ok());

            EXPECT_EQ(r.ahead_calls, c.makes_ahead ? 1 : 0);
            if (c.makes_ahead) {
                // Compares the order as well as the kinds, so a stage that announces its files in
                // another order than that of work.files fails.
                EXPECT_EQ(r.ahead, kinds_of(work));
            }
            ASSERT_EQ(r.previews_asked, c.streams_preview);
            if (!c.streams_preview) continue;
            // The preview has to be the first file of the work: std::get throws if front() holds
            // another type of content.
            const auto& preview = std::get<Mode3200PreviewFile>(*work.files.front().content);
            EXPECT_EQ(r.width, preview.width);
            EXPECT_EQ(r.height, preview.height);
            EXPECT_EQ(r.rows, preview.height);
            // Each line the stage makes shows as this many preview rows.
            EXPECT_EQ(r.rows_a_line, c.merge == MergeMode::none ? 1u : 2u);
            EXPECT_FALSE(r.lines_made_before_start);
            // Only a lower bound, since how many lines one call reports is left open.
            EXPECT_GE(r.lines_made_calls, 1);
            EXPECT_FALSE(r.told_before_marked);
            EXPECT_TRUE(r.written);
            EXPECT_FALSE(r.written_before_ahead);
        }
    }
}

// Whatever a sink does with the files, the stage's work is the same as
// without one.
TEST(StageSink, TheWorkIsTheSameWithOrWithoutASink) {
    std::ostringstream out;
    for (const bool four_hundred : {false, true}) {
        SCOPED_TRACE(four_hundred ? "640 x 400" : "320 x 200");
        const BmpImage picture = four_hundred ? gradient(640, 400, 24) : gradient(320, 200, 24);
        // files[0] holds the bytes made without a sink and files[1] those made with one, both in
        // the order 3200 colours, then greyscale.
        std::vector<std::vector<std::uint8_t>> files[2];
        for (const bool with_sink : {false, true}) {
            ConversionRun run(out);
            run.line_threads = 4;
            run.names = build_file_names("nowhere/pic");
            run.source = PictureBytes::from_bytes(picture.encode());
            Recorded r;
            RecordingSink sink(r);
            for (const StageWork& work : {color_3200_work(run, run.source, with_sink ? &sink : nullptr),
                                          greyscale_work(run, run.source, with_sink ? &sink : nullptr)})
                for (const OutputFile& f : work.files) files[with_sink ? 1 : 0].push_back(file_bytes(*f.content));
        }
        // Two empty lists would compare equal, so the check below means something only once files
        // were made.
        ASSERT_FALSE(files[0].empty());
        EXPECT_EQ(files[0], files[1]);
    }
}

}  // namespace tavelin::test
