// The outputs of the run in progress. Each is written under a temporary name of
// its own beside its final name, and all of them are renamed over their final
// names only when the whole run has succeeded. A run that fails, runs out of
// memory or is interrupted removes its temporary files instead, so it leaves the
// folder as it found it: files that were there stay byte for byte, and a final
// name that is a symbolic link is replaced, never written through.
//
// At no moment is a final name missing that had a file: before an output
// replaces it, the file gets a second name (`name.<tag>.old`, a hard link, or a
// copy where the file system has no such links), the rename replaces the name
// in one step, and an undo renames the second name back. A file that cannot be
// put back keeps its second name; a file that cannot be removed stays; either
// is recorded, and report_leftovers tells the user where it is.
//
// The list is process-wide rather than part of the run context for one reason:
// the cleanup after a signal (write/interrupt_watch.h) must find the temporary
// names of every run. The runs of a batch share it, each by its owner number,
// under one lock.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>

#include "file/binary_file.h"

namespace tavelin {

struct PendingFile {
    BinaryFile file;  // not open when the temporary file cannot be created
    int slot = -1;    // names the output for discard_pending_output
};

// Creates a new temporary file for the output final_path of the run `owner`
// (ConversionRun::output_owner). Every allocation is made before the file
// exists, so a memory failure leaves no file behind. Once a signal has been
// recorded it creates nothing: the calling thread waits for the process to end.
[[nodiscard]] PendingFile create_pending_output(const std::string& final_path, std::uint64_t owner);

// Removes one output's temporary file and forgets it.
void discard_pending_output(int slot);
// Removes the last output the run made for final_path, if any.
void discard_pending_output(const std::string& final_path, std::uint64_t owner);

// Renames every output over its final name, oldest first, so that a later file
// of the same name wins. When a step fails, or a signal is recorded meanwhile,
// every output placed is undone, the run's files are removed and false is
// returned (after a signal the calling thread then waits for the process to
// end); a step that failed for want of memory throws std::bad_alloc once all
// is undone. Only the files of `owner` are moved; owner 0 stands for every run.
[[nodiscard]] bool commit_pending_outputs(std::uint64_t owner = 0);
// Removes every temporary file of the run (owner 0: of every run).
void discard_pending_outputs(std::uint64_t owner = 0);

// Writes one line to err for every file of the run (owner 0: of every run)
// that is left in the folder against the plan, naming it and saying why, and
// forgets them: a backup or temporary file whose removal was refused, a file
// that could not be put back under its name.
void report_leftovers(std::uint64_t owner, std::ostream& err);

// After a signal: waits until no thread is creating or committing files,
// removes every run's temporary files, and keeps every later call of this
// file waiting, since the process is about to end by the signal.
void remove_outputs_for_interrupt();

}  // namespace tavelin
