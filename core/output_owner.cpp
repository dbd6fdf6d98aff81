#include "core/output_owner.h"

#include <atomic>

namespace tavelin {

std::uint64_t next_output_owner() {
    static std::atomic<std::uint64_t> next{1};
    return next++;
}

}  // namespace tavelin
