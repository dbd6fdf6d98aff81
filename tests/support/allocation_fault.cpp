#include "tests/support/allocation_fault.h"

#include <csignal>
#include <cstdint>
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
// Over-aligned types (the line lists of the 3200-colour stage) come here; they
// count like any other allocation. The block is cut from a larger one, whose
// address is kept just before it (the C library's aligned allocation is not
// on every system the tests run on).
void* operator new(std::size_t size, std::align_val_t alignment) {
    if (tavelin::test::allocation_fails()) throw std::bad_alloc();
    const auto align = static_cast<std::uintptr_t>(alignment);
    void* raw = std::malloc(size + align + sizeof(void*));
    if (!raw) throw std::bad_alloc();
    const std::uintptr_t at = (reinterpret_cast<std::uintptr_t>(raw) + sizeof(void*) + align - 1) & ~(align - 1);
    reinterpret_cast<void**>(at)[-1] = raw;
    return reinterpret_cast<void*>(at);
}
void* operator new[](std::size_t size, std::align_val_t alignment) { return operator new(size, alignment); }
void operator delete(void* p, std::align_val_t) noexcept {
    if (p) std::free(static_cast<void**>(p)[-1]);
}
void operator delete[](void* p, std::align_val_t alignment) noexcept { operator delete(p, alignment); }
void operator delete(void* p, std::size_t, std::align_val_t alignment) noexcept { operator delete(p, alignment); }
void operator delete[](void* p, std::size_t, std::align_val_t alignment) noexcept { operator delete(p, alignment); }
// Allocations that may fail without an exception have a way on of their own
// (a file without its larger buffer); they are not the failures counted here.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return std::malloc(size ? size : 1); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
