// Everything that lives for one run of the converter. The library's convert()
// makes one for each conversion and every stage takes it by reference; the
// command line keeps one of its own for its names, streams and threads; tests
// make a fresh one per case.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "core/conversion_types.h"
#include "core/file_names.h"
#include "core/output_files.h"
#include "core/output_format.h"
#include "core/output_owner.h"
#include "core/parallel_lines.h"
#include "core/picture_bytes.h"
#include "core/bmp_header.h"
#include "core/screen_layout.h"
#include "core/stage_picture.h"

namespace tavelin {

inline constexpr std::size_t row_buffer_bytes = 1920;  // one 640-pixel 24-bit row
// The row a stage reads its picture into, one at a time; each stage has its own.
using RowBuffer = std::array<std::uint8_t, row_buffer_bytes>;

// A file kept in memory instead of written (write/memory_output_files.h).
struct CapturedFile {
    std::string path;
    std::vector<std::uint8_t> bytes;
};

struct ConversionRun {
    // Errors and warnings of the readers and the long options go to errors;
    // a run given one stream sends them there too.
    explicit ConversionRun(std::ostream& output) : ConversionRun(output, output) {}
    ConversionRun(std::ostream& output, std::ostream& errors)
        : output_owner(next_output_owner()), out(output), err(errors) {}
    // A run on this many threads, which asks the system nothing (the library:
    // how many processors there are is read from the system's files).
    ConversionRun(std::ostream& output, unsigned threads)
        : output_owner(next_output_owner()), line_threads(threads), out(output), err(output) {}

    // Tells the files of this run apart from those of other runs in the same
    // process (the pictures of a batch) until they are put in place.
    std::uint64_t output_owner;

    ConversionSettings settings;
    // Threads the lines of one picture are shared among (see
    // core/parallel_lines.h); 1 inside a batch that runs pictures on threads.
    unsigned line_threads = default_line_threads();
    FileNames names;
    OutputFormat format = OutputFormat::raw;  // of the screens and 3200-colour files (names hold it too)

    // The input picture, a BMP file's bytes (as the command line read them
    // once, or as handed to convert()) or a picture fitted to a screen size;
    // the cascade hands it (or the temporary 256-colour picture it made of it)
    // to each stage.
    StagePicture source;

    // Whether the picture whose header a stage read becomes top and bottom
    // half screens: S asks for them, and only a 400-line picture has halves.
    [[nodiscard]] bool half_screens(const BmpHeader& header) const {
        return settings.half_screens && header.height == 400;
    }

    // Every output file the run created and kept, in the order it made them
    // (the writer in write/output_writer.h adds them).
    std::vector<std::string> created_outputs;
    // Where the writer makes the files: when not set, on disk under temporary
    // names (write/pending_outputs.h).
    OutputFiles* outputs = nullptr;
    // The files kept so far, each until the run ends: one may still be
    // removed (the temporary picture, once the cascade is over).
    struct KeptOutput {
        std::string path;
        std::unique_ptr<OutputFiles::File> file;
    };
    std::vector<KeptOutput> kept_outputs;

    std::ostream& out;  // the cascade's messages and the results of the run
    std::ostream& err;  // errors and warnings of everything beyond the cascade

    // Calls work on runs of lines 0 to count - 1 shared among line_threads
    // threads (see core/parallel_lines.h). The helper threads start at the
    // first call that needs them and end with the run. Starting a thread costs
    // about as much as converting a few lines, so light work starts no more
    // than start_at_most threads (1: none) when they are not running yet.
    void for_line_ranges(std::size_t count, LineWork work, unsigned start_at_most = max_line_threads);
    // The same in two halves (see LineThreads::start_ranges): the helpers
    // start on the work and the caller goes on with its own until it calls
    // finish_line_ranges, which takes what is left and waits for the rest.
    // The work must live until then.
    void start_line_ranges(std::size_t count, LineWork work, unsigned start_at_most = max_line_threads,
                           std::size_t runs_each = runs_per_thread);
    void finish_line_ranges();
    // Returns once done() holds, taking runs of the started work on the
    // calling thread meanwhile, so that the caller can use the first lines of
    // a work (see LinesMade) while the helpers make the rest. Once every run
    // is taken, the caller waits for those still on helpers.
    template <typename Done>
    void help_until(Done done) {
        while (!done())
            if (!take_line_range()) std::this_thread::yield();
    }
    // Takes one run of the started work on the calling thread (alone, the
    // whole work); false when none is left to take, or none was started.
    bool take_line_range();
    // The run has no more work for its helpers: they leave now, while the
    // run delivers its messages and puts its files in place (see
    // LineThreads::let_go).
    void let_line_helpers_go() noexcept {
        if (line_helpers_) line_helpers_->let_go();
    }
    // Threads for_line_ranges may use (LineRange::thread is below this).
    [[nodiscard]] unsigned line_range_threads() const { return std::clamp(line_threads, 1u, max_line_threads); }
    // The same, line by line: line(n) for every n in 0 to count - 1.
    template <typename Line>
    void for_each_line(std::size_t count, unsigned start_at_most, Line line) {
        auto ranges = [&line](LineRange r) {
            for (std::size_t n = r.begin; n < r.end; ++n) line(n);
        };
        for_line_ranges(count, ranges, start_at_most);
    }

private:
    std::unique_ptr<LineThreads> line_helpers_;
    std::optional<LineWork> caller_work_;  // started with no helpers to take it
    std::size_t caller_work_count_ = 0;
};

// Finishes the work a caller handed out with start_line_ranges when an
// exception leaves the scope first, so that it never leaves helpers working
// on data that is going away. What the work throws then is dropped: another
// exception is already on its way. On the way out without one, the work is
// left alone: the caller finishes it (it may have been handed out further up,
// and what it throws is then the caller's to hear).
class LineRangesFinisher {
public:
    explicit LineRangesFinisher(ConversionRun& run) : run_(run), exceptions_(std::uncaught_exceptions()) {}
    ~LineRangesFinisher() {
        if (std::uncaught_exceptions() <= exceptions_) return;
        try {
            run_.finish_line_ranges();
        } catch (...) {
            // See above.
        }
    }
    LineRangesFinisher(const LineRangesFinisher&) = delete;
    LineRangesFinisher& operator=(const LineRangesFinisher&) = delete;

private:
    ConversionRun& run_;
    int exceptions_;  // on their way when the scope began
};

}  // namespace tavelin
