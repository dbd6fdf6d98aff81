#include "write/output_failure.h"

#include <map>
#include <mutex>
#include <system_error>

#include "core/messages.h"

namespace tavelin {

namespace {

struct Failure {
    std::string path;
    int error;
};

// The runs of a batch write side by side, each under its own owner number.
std::mutex failures_lock;
std::map<std::uint64_t, Failure> failures;

}  // namespace

void note_output_failure(std::uint64_t owner, const std::string& path, int error) {
    try {
        const std::lock_guard hold(failures_lock);
        failures.try_emplace(owner, Failure{path, error});
    } catch (const std::bad_alloc&) {
        // Without memory the reason is lost; the run's own failure line is still printed.
    }
}

std::string take_output_failure(std::uint64_t owner) {
    const std::lock_guard hold(failures_lock);
    const auto found = failures.find(owner);
    if (found == failures.end()) return {};
    const Failure failure = std::move(found->second);
    failures.erase(found);
    const std::string reason = failure.error != 0 ? std::generic_category().message(failure.error) : "unknown error";
    return format_message(msg::output_cannot_be_written, failure.path, reason);
}

}  // namespace tavelin
