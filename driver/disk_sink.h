// --disk: the picture files of a run, or of every picture of a batch, put
// onto one ProDOS disk image when the runs are done. The image is read,
// changed in memory and put in place as a whole (written under a temporary
// name, then renamed over it), all while the image's lock is held; when
// anything would go wrong (an image that is not ProDOS or is damaged, a disk
// that would overflow, a full top folder) it is left as it was.
//
// Names on the disk: the picture's base name as ProDOS takes it (upper case,
// letters, digits and periods, at most 11 characters) and the kind's letters,
// HOLIDAY.SHR, HOLIDAY.SH3. A name already on the disk is replaced when it
// holds a file of the same type and aux type that no picture of this run
// wrote; else the file gets a new name (HOLIDAY2.SHR), and the run says so.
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
#include "write/prodos_volume.h"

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

    struct File {
        std::string base;  // the picture's base name, its folder left out
        std::string kind;  // "SHR", "SH3"...
        std::uint8_t type = 0;
        std::uint16_t aux = 0;
        std::vector<std::uint8_t> bytes;
    };

private:
    const ToolOptions& options_;
    std::mutex mutex_;
    std::vector<File> files_;
};

// A new disk image named name (its volume's name; a .2mg name gives the image
// its header) of total_blocks blocks, holding the files as a run's --disk would
// put them there; nothing, with the message printed, when they do not fit.
// Touches no file: the browser page makes its images with it.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> disk_image_holding(std::vector<DiskSink::File> files,
                                                                          const std::string& name,
                                                                          std::size_t total_blocks,
                                                                          const ProdosTime& when, std::ostream& out);

// Why --preview cannot go with these options (empty when it can).
[[nodiscard]] std::string disk_preview_problem(const ToolOptions& options);

}  // namespace tavelin
