// The file layer's seam as the test programs link it (see file/file_faults.h):
// makes the open, create, write, close, link, rename or remove (as armed) of
// the file named `name` fail, with errno set to `error` when that is not 0.
// The name is the file's whole path or its last part ("pic.SHR#C10000"), or
// any_file; an output written under a temporary name, or kept aside under a
// backup name, goes by its final name. By default every such call fails until
// disarmed; `timing` makes only the calls from the n-th on fail, or only that
// one, as a dying disk or a network folder going away would. The plan is the
// calling thread's, so that the runs of a batch on other threads never see a
// fault armed by a test.
#pragma once

#include <string>

#include "file/file_faults.h"

namespace tavelin {

inline constexpr const char* any_file = "*";
struct FaultTiming {
    int from_call = 1;       // the first matching call (counting from 1) that fails
    bool persistent = true;  // false: that call alone
};
void arm_file_fault(FileFault kind, const std::string& name, int error = 0, FaultTiming timing = {});
// Every call of every kind on every file fails (what runs in memory must not notice).
void arm_every_file_fault();
void disarm_file_faults();
// Whether the armed fault has made a call fail since it was armed.
[[nodiscard]] bool file_fault_fired();

}  // namespace tavelin
