// Owns the output files of one stage: unless the stage declares its work kept,
// every file created through the guard is closed and deleted when the guard goes
// away. So no output of a failing stage remains, on whichever path it fails.
// Each file is written under a temporary name (see write/pending_outputs.h);
// kept files reach their final names when the whole run has succeeded.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "file/binary_file.h"

namespace tavelin {

class OutputGuard {
public:
    // owner: the run whose files these are (see write/pending_outputs.h).
    explicit OutputGuard(std::uint64_t owner) : owner_(owner) {}
    ~OutputGuard();
    OutputGuard(const OutputGuard&) = delete;
    OutputGuard& operator=(const OutputGuard&) = delete;

    // Creates the output path for writing (under its temporary name); nullptr
    // when it cannot be created. The guard owns the file from the moment it exists.
    [[nodiscard]] BinaryFile* create(const std::string& path);
    // Closes a file made by create(); false when the close or a write failed.
    [[nodiscard]] bool finish(BinaryFile* file);
    // The stage succeeded (or hands on after writing): its files stay.
    void keep() { kept_ = true; }
    // The stage failed: its files go now, before the guard itself does.
    void discard() noexcept;

private:
    struct Output {
        int slot;
        std::unique_ptr<BinaryFile> file;
        std::string final_path;  // named in the reason when it cannot be written
    };
    std::vector<Output> outputs_;
    std::uint64_t owner_;
    bool kept_ = false;
};

}  // namespace tavelin
