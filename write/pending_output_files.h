// A run's files written to disk, each under a temporary name until the run
// puts them in place (see write/pending_outputs.h). The first failure of the
// run is noted with the system's reason (write/output_failure.h), so that the
// command line can say which file could not be made and why.
#pragma once

#include <cstdint>

#include "core/output_files.h"

namespace tavelin {

class PendingOutputFiles final : public OutputFiles {
public:
    // owner: the run whose files these are.
    explicit PendingOutputFiles(std::uint64_t owner) : owner_(owner) {}
    [[nodiscard]] std::unique_ptr<OutputFiles::File> create(const std::string& path) override;

private:
    std::uint64_t owner_;
};

}  // namespace tavelin
