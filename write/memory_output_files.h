// A run's files kept in memory instead of written (the fuzz target converts
// in memory), in the order they were finished.
#pragma once

#include <vector>

#include "core/conversion_run.h"
#include "core/output_files.h"

namespace tavelin {

class MemoryOutputFiles final : public OutputFiles {
public:
    explicit MemoryOutputFiles(std::vector<CapturedFile>& files) : files_(files) {}
    [[nodiscard]] std::unique_ptr<OutputFiles::File> create(const std::string& path) override;

private:
    std::vector<CapturedFile>& files_;
};

}  // namespace tavelin
