// The runs of a batch share nothing: each has its own ConversionRun (settings,
// names, buffers, output stream) and its own files; the stages keep no state
// outside the run, and the file layer's test seam is per thread. Two names
// that would write the same outputs (photo.png and photo.jpg) cannot both run,
// so the later one is skipped and counted as failed.
#include "driver/batch_run.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <new>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include "core/conversion_run.h"
#include "core/messages.h"
#include "driver/convert_input.h"
#include "driver/disk_sink.h"
#include "driver/input_route.h"
#include "driver/options.h"
#include "image/pending_outputs.h"

namespace tavelin {

namespace {

struct Picture {
    std::string name;
    bool skipped = false;  // its outputs would be those of an earlier picture
};

std::vector<Picture> plan_pictures(const std::vector<std::string>& names, const ToolOptions& options) {
    std::vector<Picture> pictures;
    std::set<std::string> bases;
    for (const std::string& name : names) {
        const bool fresh = bases.insert(choose_input_route(name, options).base_name).second;
        pictures.push_back({name, !fresh});
    }
    return pictures;
}

// Converts one picture as if it were alone on the command line; its messages
// go to text. Returns the exit status.
int convert_one(const Picture& picture, const std::vector<std::string>& letters, const ToolOptions& options,
                std::ostream& text, DiskSink* disk) {
    if (picture.skipped) {
        text << format_message(msg::batch_same_outputs, picture.name);
        return 1;
    }
    ConversionRun run(text);
    std::vector<CapturedFile> captured;
    if (disk) disk->prepare(run, captured);
    // Pictures already run side by side: their lines stay on their own thread.
    if (options.jobs > 1) run.line_threads = 1;
    try {
        std::vector<std::string> arguments{picture.name};
        arguments.insert(arguments.end(), letters.begin(), letters.end());
        if (arguments.size() == 1) set_plain_defaults(run.settings);
        parse_options(run, arguments);
        // Each picture is a run of its own: its files are put in place, or
        // removed, when it ends.
        const int status = settle_run_outputs(run, convert_input(run, picture.name, options));
        if (status == 0 && disk && !disk->keep(run)) {
            text << format_message(msg::output_error, run.names.saved_input_path);
            return 1;
        }
        return status;
    } catch (const std::bad_alloc&) {
        discard_pending_outputs(run.output_owner);
        text << msg::not_enough_memory;
        return 1;
    }
}

class BatchReport {
public:
    BatchReport(std::ostream& out, std::size_t total) : out_(out), total_(total) {}

    void finished(const std::string& name, const std::string& messages, int status) {
        const std::lock_guard lock(mutex_);
        ++done_;
        if (status != 0) failed_ = true;
        const std::string where = "[" + std::to_string(done_) + "/" + std::to_string(total_) + "] " + name;
        out_ << messages
             << format_message(status == 0 ? msg::batch_progress_done : msg::batch_progress_failed, where)
             << std::flush;
    }
    [[nodiscard]] bool any_failed() const { return failed_; }

private:
    std::ostream& out_;
    std::size_t total_;
    std::size_t done_ = 0;
    bool failed_ = false;
    std::mutex mutex_;
};

}  // namespace

int run_batch(const std::vector<std::string>& letters, const std::vector<std::string>& names,
              const ToolOptions& options, std::ostream& out) {
    const std::vector<Picture> pictures = plan_pictures(names, options);
    BatchReport report(out, pictures.size());
    std::optional<DiskSink> disk;
    if (!options.disk.empty()) disk.emplace(options);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < pictures.size(); i = next++) {
            std::ostringstream text;
            const int status = convert_one(pictures[i], letters, options, text, disk ? &*disk : nullptr);
            report.finished(pictures[i].name, text.str(), status);
        }
    };
    const std::size_t threads = std::min<std::size_t>(static_cast<std::size_t>(options.jobs), pictures.size());
    if (threads <= 1) {
        work();
    } else {
        std::vector<std::thread> workers;
        for (std::size_t t = 0; t < threads; ++t) workers.emplace_back(work);
        for (std::thread& w : workers) w.join();
    }
    // Every picture that was converted goes onto the disk, the failed ones aside.
    const int disk_status = disk ? disk->write(out) : 0;
    return report.any_failed() || disk_status != 0 ? 1 : 0;
}

}  // namespace tavelin
