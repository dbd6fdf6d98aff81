// The outputs of the run in progress. Each is written under a temporary name of
// its own beside its final name, and all of them are renamed over their final
// names only when the whole run has succeeded. A run that fails, runs out of
// memory or is interrupted removes its temporary files instead, so it leaves the
// folder as it found it: files that were there stay byte for byte, and a final
// name that is a symbolic link is replaced, never written through.
//
// The list is process-wide rather than part of the run context for one reason:
// a SIGINT or SIGTERM handler must find the temporary names, and a handler sees
// nothing but globals. The runs of a batch share it, each by its owner number,
// under one lock.
#pragma once

#include <csignal>

#include <cstdint>
#include <string>

#include "image/binary_file.h"

namespace tavelin {

struct PendingFile {
    BinaryFile file;  // not open when the temporary file cannot be created
    int slot = -1;    // names the output for discard_pending_output
};

// Creates a new temporary file for the output final_path of the run `owner`
// (ConversionRun::output_owner). Every allocation is made before the file
// exists, so a memory failure leaves no file behind.
[[nodiscard]] PendingFile create_pending_output(const std::string& final_path, std::uint64_t owner);

// The temporary name under which the run `owner` last created final_path (empty
// when it did not): a preview reads the run's files before they are renamed.
[[nodiscard]] std::string pending_path_of(const std::string& final_path, std::uint64_t owner);

// Removes one output's temporary file and forgets it.
void discard_pending_output(int slot);
// Removes the last output the run made for final_path, if any.
void discard_pending_output(const std::string& final_path, std::uint64_t owner);

// Renames every output over its final name, oldest first, so that a later file
// of the same name wins. What had a final name is moved aside first and
// removed only when every output is in place; when a rename fails, or a signal
// comes meanwhile, every move is undone, the run's files are removed and false
// is returned (and the signal then ends the process).
// Only the files of `owner` are moved; owner 0 stands for every run.
[[nodiscard]] bool commit_pending_outputs(std::uint64_t owner = 0);
// Removes every temporary file of the run (owner 0: of every run).
void discard_pending_outputs(std::uint64_t owner = 0);

// While one lives, SIGINT, SIGTERM and, where the system has it, SIGPIPE (the
// run's messages written to a pipe whose reader has gone) remove the run's
// temporary files and then end the process with the same signal, as it would
// have ended without it.
class InterruptCleanup {
public:
    InterruptCleanup();
    ~InterruptCleanup();
    InterruptCleanup(const InterruptCleanup&) = delete;
    InterruptCleanup& operator=(const InterruptCleanup&) = delete;

private:
    using Handler = void (*)(int);
    Handler previous_interrupt_;
    Handler previous_terminate_;
#ifdef SIGPIPE
    Handler previous_pipe_;
#endif
};

}  // namespace tavelin
