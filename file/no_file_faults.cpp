// The file layer's seam as the programs have it: no call ever fails by it.
// The test programs link tests/support/file_fault_plan.cpp instead, whose
// definitions the linker then takes, leaving this file out.
#include "file/file_faults.h"

namespace tavelin {

bool file_fault_fires(FileFault, const std::string&) { return false; }
bool file_fault_fires(FileFault, const std::string&, const std::string&) { return false; }

}  // namespace tavelin
