// --disk: the picture files of a run, or of every picture of a batch, put
// onto one ProDOS disk image when the runs are done. The image is read,
// changed in memory and put in place as a whole (written under a temporary
// name, then renamed over it), all while the image's lock is held; when
// anything would go wrong (an image that is not ProDOS or is damaged, a disk
// that would overflow, a full top folder) it is left as it was. The files'
// names and places on the disk are write/volume_files.h's.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "core/conversion_run.h"
#include "core/tool_options.h"
#include "driver/run_files.h"
#include "write/volume_files.h"

namespace tavelin {

class DiskSink {
public:
    explicit DiskSink(const ToolOptions& options) : options_(options) {}

    // Makes the run keep its files in memory when nothing is to be written
    // beside the pictures (no --output-dir).
    void prepare(RunFiles& files) const;
    // Keeps the picture files of a run that succeeded (any thread), each with
    // the kind and ProDOS type the library gave it. false when a file
    // written into --output-dir cannot be read back.
    bool keep(const ConversionRun& run, const RunFiles& files);
    // Puts every kept file onto the image, saying on out where each went and
    // on err why it could not; the exit status.
    [[nodiscard]] int write(std::ostream& out, std::ostream& err);

    using File = VolumeFile;

private:
    const ToolOptions& options_;
    std::mutex mutex_;
    std::vector<File> files_;
};

// Why --preview cannot go with these options (empty when it can).
[[nodiscard]] std::string disk_preview_problem(const ToolOptions& options);

}  // namespace tavelin
