// The one place that asks the system about processors.
#include "core/processor_count.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <thread>

#if defined(__linux__)
#include <sched.h>
#elif defined(_WIN32)
#include <windows.h>
#endif

namespace tavelin {

namespace {

// Processors the affinity mask allows; 0 when the system does not tell.
unsigned affinity_processors() {
#if defined(__linux__)
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#elif defined(_WIN32)
    DWORD_PTR process = 0, system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system)) {
        unsigned n = 0;
        for (; process; process &= process - 1) ++n;
        return n;
    }
#endif
    return 0;
}

#if defined(__linux__)
// Reads "QUOTA PERIOD" from v2's cpu.max ("max" for no quota), or the two
// files of v1. C streams: asking allocates nothing the allocation tests count.
bool read_quota(double& quota, double& period) {
    if (std::FILE* v2 = std::fopen("/sys/fs/cgroup/cpu.max", "r")) {
        const int got = std::fscanf(v2, "%lf %lf", &quota, &period);
        std::fclose(v2);
        return got == 2;  // "max" reads as no number: no quota
    }
    std::FILE* q = std::fopen("/sys/fs/cgroup/cpu/cpu.cfs_quota_us", "r");
    std::FILE* p = std::fopen("/sys/fs/cgroup/cpu/cpu.cfs_period_us", "r");
    const bool read = q && p && std::fscanf(q, "%lf", &quota) == 1 && std::fscanf(p, "%lf", &period) == 1;
    if (q) std::fclose(q);
    if (p) std::fclose(p);
    return read;
}
#endif

// Processors' worth of time the CPU quota allows (rounded up); 0 when none is set.
unsigned quota_processors() {
#if defined(__linux__)
    double quota = 0, period = 0;
    if (!read_quota(quota, period) || quota <= 0 || period <= 0) return 0;
    return static_cast<unsigned>(std::max(1.0, std::ceil(quota / period)));
#else
    return 0;
#endif
}

unsigned ask_the_system() {
    unsigned n = affinity_processors();
    if (n == 0) n = std::thread::hardware_concurrency();
    if (const unsigned quota = quota_processors(); quota > 0 && (n == 0 || quota < n)) n = quota;
    return std::max(n, 1u);
}

}  // namespace

unsigned usable_processors() {
    static const unsigned processors = ask_the_system();
    return processors;
}

}  // namespace tavelin
