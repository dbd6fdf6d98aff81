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
#include "core/processor_count.h"
#include "driver/convert_input.h"
#include "driver/disk_sink.h"
#include "driver/input_route.h"
#include "driver/options.h"
#include "driver/protected_inputs.h"
#include "write/pending_outputs.h"

namespace tavelin {

namespace {

struct Picture {
    std::string name;
    bool skipped = false;  // its outputs would be those of an earlier picture
};

struct BatchPlan {
    std::vector<Picture> pictures;
    std::vector<FileNames> names;     // of each picture's route
    std::vector<ToolOptions> routed;  // the options with each picture's mode
};

BatchPlan plan_pictures(const std::vector<std::string>& names, const ToolOptions& options) {
    BatchPlan plan;
    std::set<std::string> bases;
    for (const std::string& name : names) {
        const InputRoute route = choose_input_route(name, options);
        const bool fresh = bases.insert(route.base_name).second;
        plan.pictures.push_back({name, !fresh});
        plan.names.push_back(names_for_route(route));
        use_output_format(plan.names.back(), options.format);
        plan.routed.push_back(options);
        plan.routed.back().mode = mode_for_route(route, options);
    }
    return plan;
}

// A picture whose outputs would replace another picture of the batch (its
// own input each run checks itself): the whole batch is refused before any
// of it is written. Returns false after saying so.
bool outputs_spare_inputs(const BatchPlan& plan, std::ostream& err) {
    std::vector<std::string> inputs;
    for (const FileNames& names : plan.names) inputs.push_back(names.input_path);
    for (std::size_t i = 0; i < plan.pictures.size(); ++i) {
        if (plan.pictures[i].skipped) continue;
        if (const auto clash = input_replaced_by(possible_outputs(plan.names[i], plan.routed[i]), inputs)) {
            err << format_message(msg::batch_output_replaces_input, *clash, plan.pictures[i].name);
            return false;
        }
    }
    return true;
}

// One picture's run, its messages held until it is done so that those of
// pictures running side by side do not mix.
struct PictureRun {
    std::ostringstream text, errors;
    ConversionRun run{text, errors};
    RunFiles files;
};

// Converts one picture as if it were alone on the command line; its files
// stay where they were written until settle_picture. Returns the exit status.
int convert_one(const Picture& picture, const std::vector<std::string>& letters, const ToolOptions& options,
                PictureRun& picture_run, DiskSink* disk) {
    if (picture.skipped) {
        picture_run.errors << format_message(msg::batch_same_outputs, picture.name);
        return 1;
    }
    ConversionRun& run = picture_run.run;
    if (disk) disk->prepare(picture_run.files);
    // Pictures already run side by side: their lines stay on their own thread.
    if (options.jobs > 1) run.line_threads = 1;
    try {
        std::vector<std::string> arguments{picture.name};
        arguments.insert(arguments.end(), letters.begin(), letters.end());
        if (arguments.size() == 1) set_plain_defaults(run.settings);
        parse_options(run, arguments);
        return convert_input(run, picture.name, options, picture_run.files);
    } catch (const std::bad_alloc&) {
        discard_pending_outputs(run.output_owner);
        picture_run.text << msg::not_enough_memory;
        return 1;
    }
}

// Each picture is a run of its own: its files are put in place (and with
// --disk kept for the disk image), or removed. Returns the final status.
int settle_picture(PictureRun& picture_run, int status, DiskSink* disk) {
    ConversionRun& run = picture_run.run;
    try {
        status = settle_run_outputs(run, status);
        if (status == 0 && disk && !disk->keep(run, picture_run.files)) {
            picture_run.text << format_message(msg::output_error, run.names.saved_input_path);
            return 1;
        }
        return status;
    } catch (const std::bad_alloc&) {
        discard_pending_outputs(run.output_owner);
        picture_run.text << msg::not_enough_memory;
        return 1;
    }
}

class BatchReport {
public:
    BatchReport(std::ostream& out, std::ostream& err, const std::vector<Picture>& pictures)
        : out_(out), err_(err), pictures_(pictures), failed_(pictures.size(), false) {}

    // Prints the picture's messages, and only once they have reached standard
    // output (as for a run of one picture) settles its files; then what the
    // settling said, and how the picture went.
    void finished(std::size_t index, PictureRun& picture_run, int status, DiskSink* disk) {
        const std::lock_guard lock(mutex_);
        ++done_;
        const std::string errors = picture_run.errors.str(), text = picture_run.text.str();
        err_ << errors << std::flush;
        out_ << text << std::flush;
        if (!out_) status = 1;
        status = settle_picture(picture_run, status, disk);
        if (status != 0) failed_[index] = true;
        const std::string where =
            "[" + std::to_string(done_) + "/" + std::to_string(pictures_.size()) + "] " + pictures_[index].name;
        err_ << picture_run.errors.str().substr(errors.size()) << std::flush;
        out_ << picture_run.text.str().substr(text.size())
             << format_message(status == 0 ? msg::batch_progress_done : msg::batch_progress_failed, where)
             << std::flush;
    }

    // "12 converted, 2 failed: scan.gif, bad.jpg", the failed in the batch's order.
    void summarise() const {
        std::string failed_names;
        std::size_t failed = 0;
        for (std::size_t i = 0; i < pictures_.size(); ++i) {
            if (!failed_[i]) continue;
            failed_names += (failed++ == 0 ? ": " : ", ") + pictures_[i].name;
        }
        out_ << format_message(msg::batch_summary, {std::to_string(pictures_.size() - failed), std::to_string(failed)})
             << failed_names << '\n';
    }
    [[nodiscard]] bool any_failed() const { return std::find(failed_.begin(), failed_.end(), true) != failed_.end(); }

private:
    std::ostream& out_;
    std::ostream& err_;
    const std::vector<Picture>& pictures_;
    std::vector<bool> failed_;
    std::size_t done_ = 0;
    std::mutex mutex_;
};

}  // namespace

int run_batch(const std::vector<std::string>& letters, const std::vector<std::string>& names, const ToolOptions& given,
              std::ostream& out, std::ostream& err) {
    ToolOptions options = given;
    if (options.jobs <= 0) options.jobs = static_cast<int>(std::min(usable_processors(), 64u));
    const BatchPlan plan = plan_pictures(names, options);
    if (!outputs_spare_inputs(plan, err)) return 1;
    const std::vector<Picture>& pictures = plan.pictures;
    BatchReport report(out, err, pictures);
    std::optional<DiskSink> disk;
    if (!options.disk.empty()) disk.emplace(options);
    std::atomic<std::size_t> next{0};
    const auto work = [&] {
        for (std::size_t i = next++; i < pictures.size(); i = next++) {
            PictureRun picture_run;
            DiskSink* sink = disk ? &*disk : nullptr;
            const int status = convert_one(pictures[i], letters, options, picture_run, sink);
            report.finished(i, picture_run, status, sink);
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
    const int disk_status = disk ? disk->write(out, err) : 0;
    report.summarise();
    return report.any_failed() || disk_status != 0 ? 1 : 0;
}

}  // namespace tavelin
