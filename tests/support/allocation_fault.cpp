#include "tests/support/allocation_fault.h"

#include <csignal>
#include <cstdlib>
#include <new>

namespace tavelin::test {

namespace {

struct AllocationPlan {
    bool counting = false;
    long seen = 0;
    long fail_at = 0;
    int signal_number = 0;
};
AllocationPlan plan;

// true when this allocation is the one to fail.
bool allocation_fails() {
    if (!plan.counting) return false;
    if (++plan.seen != plan.fail_at) return false;
    if (plan.signal_number == 0) return true;
    std::raise(plan.signal_number);
    return false;
}

}  // namespace

void arm_allocation_fault(long nth, int signal_number) { plan = AllocationPlan{true, 0, nth, signal_number}; }

long disarm_allocation_fault() {
    const long seen = plan.seen;
    plan = AllocationPlan{};
    return seen;
}

}  // namespace tavelin::test

void* operator new(std::size_t size) {
    if (tavelin::test::allocation_fails()) throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) { return operator new(size); }
// Allocations that may fail without an exception have a way on of their own
// (a file without its larger buffer); they are not the failures counted here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
