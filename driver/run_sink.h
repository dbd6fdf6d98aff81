// Where the command line's conversions put what the library makes: each line
// printed on run.out as it comes, each file written under a temporary name
// beside its final name (write/pending_outputs.h), to reach it when the whole
// run has succeeded, or kept in memory for the disk image. After the line
// that ends a run whose file could not be written, run.err names the file and
// says why.
#pragma once

#include <memory>

#include "core/conversion_run.h"
#include "driver/run_files.h"
#include "tavelin/tavelin.hpp"
#include "write/pending_output_files.h"

namespace tavelin {

class RunSink final : public api::Sink {
public:
    // The files kept go to files.kept and their names to run.created_outputs.
    RunSink(ConversionRun& run, RunFiles& files) : run_(run), files_(files), disk_(run.output_owner) {}

    void message(const api::Message& message) override;
    std::unique_ptr<api::SinkFile> open(const api::File& file) override;

private:
    friend class RunSinkFile;
    void kept(api::File file, const std::string& path);
    void dropped(const std::string& path);

    ConversionRun& run_;
    RunFiles& files_;
    PendingOutputFiles disk_;
    bool refused_ = false;  // a file could not be written
};

}  // namespace tavelin
