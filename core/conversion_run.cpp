#include "core/conversion_run.h"

#include <algorithm>
#include <new>

namespace tavelin {

void ConversionRun::for_line_ranges(std::size_t count, LineWork work, unsigned start_at_most) {
    start_line_ranges(count, work, start_at_most);
    finish_line_ranges();
}

void ConversionRun::start_line_ranges(std::size_t count, LineWork work, unsigned start_at_most, std::size_t runs_each) {
    finish_line_ranges();
    const unsigned starting = std::min(line_range_threads(), start_at_most);
    if (!line_helpers_ && starting > 1 && count > 1) line_helpers_ = std::make_unique<LineThreads>(starting);
    if (line_helpers_ && line_threads > 1) {
        line_helpers_->start_ranges(count, work, runs_each);
        return;
    }
    caller_work_.emplace(work);
    caller_work_count_ = count;
}

void ConversionRun::finish_line_ranges() {
    if (line_helpers_) line_helpers_->finish_ranges();
    if (!caller_work_) return;
    const LineWork work = *caller_work_;
    caller_work_.reset();
    if (caller_work_count_ > 0) work({0, caller_work_count_, 0});
}

bool ConversionRun::take_line_range() {
    if (caller_work_) {
        finish_line_ranges();
        return true;
    }
    return line_helpers_ && line_helpers_->take_range();
}

}  // namespace tavelin
