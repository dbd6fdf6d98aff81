// The file layer's seam with a plan: the fault a test armed (see
// tests/support/file_fault_plan.h). Linked into the test programs in place of
// file/no_file_faults.cpp.
#include "tests/support/file_fault_plan.h"

#include <cerrno>

namespace tavelin {

namespace {

struct FaultPlan {
    FileFault kind = FileFault::create;
    std::string name;  // empty: nothing armed, unless every call fails
    int error = 0;
    FaultTiming timing;
    int calls = 0;  // matching calls so far
    bool fired = false;
    bool every = false;
};
// Per thread, so that the runs of a batch on other threads never see a fault
// armed by a test.
thread_local FaultPlan fault_plan;

// The name a temporary or backup file stands in for: "x.png.<tag>.tmp" or
// "x.png.<tag>.old" is "x.png", and a fault armed for the one hits the others.
std::string final_name_of(const std::string& path) {
    for (const std::string tail : {".tmp", ".old"}) {
        if (path.size() <= tail.size() || path.compare(path.size() - tail.size(), tail.size(), tail) != 0) continue;
        const std::string rest = path.substr(0, path.size() - tail.size());
        if (const auto dot = rest.rfind('.'); dot != std::string::npos) return rest.substr(0, dot);
    }
    return path;
}

bool names_file(const std::string& written_path, const std::string& name) {
    if (name == any_file) return true;
    const std::string path = final_name_of(written_path);
    if (name.empty() || path.size() < name.size()) return false;
    if (path.compare(path.size() - name.size(), name.size(), name) != 0) return false;
    if (path.size() == name.size()) return true;
    const char before = path[path.size() - name.size() - 1];
    return before == '/' || before == '\\';
}

bool plan_fires(FileFault kind, const std::string& path) {
    FaultPlan& plan = fault_plan;
    const bool armed = plan.every || (!plan.name.empty() && plan.kind == kind && names_file(path, plan.name));
    if (!armed) return false;
    const int call = ++plan.calls;
    if (call < plan.timing.from_call || (!plan.timing.persistent && call > plan.timing.from_call)) return false;
    plan.fired = true;
    if (plan.error != 0) errno = plan.error;
    return true;
}

bool plan_fires(FileFault kind, const std::string& from, const std::string& to) {
    FaultPlan& plan = fault_plan;
    if (plan.name.empty() || plan.kind != kind) return false;
    return plan_fires(kind, names_file(from, plan.name) ? from : to);
}

}  // namespace

bool file_fault_fires(FileFault kind, const std::string& path) { return plan_fires(kind, path); }
bool file_fault_fires(FileFault kind, const std::string& from, const std::string& to) {
    return plan_fires(kind, from, to);
}

void arm_file_fault(FileFault kind, const std::string& name, int error, FaultTiming timing) {
    fault_plan = FaultPlan{kind, name, error, timing, 0, false};
}
void arm_every_file_fault() { fault_plan = FaultPlan{FileFault::open, {}, 0, {}, 0, false, true}; }
void disarm_file_faults() { fault_plan = FaultPlan{}; }
bool file_fault_fired() { return fault_plan.fired; }

}  // namespace tavelin
