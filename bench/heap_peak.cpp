#include "bench/heap_peak.h"

#include <algorithm>
#include <cstdlib>
#include <new>

namespace {

// Each block carries its size in front, so that a delete without one can
// take it off the count.
constexpr std::size_t block_header = alignof(std::max_align_t);
std::size_t live_bytes = 0;
std::size_t peak_bytes = 0;

}  // namespace

void* operator new(std::size_t size) {
    void* block = std::malloc(size + block_header);
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    live_bytes += size;
    peak_bytes = std::max(peak_bytes, live_bytes);
    return static_cast<char*>(block) + block_header;
}

void operator delete(void* p) noexcept {
    if (!p) return;
    void* block = static_cast<char*>(p) - block_header;
    live_bytes -= *static_cast<std::size_t*>(block);
    std::free(block);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

namespace tavelin::bench {

std::size_t heap_peak_bytes(const std::function<void()>& work) {
    const std::size_t start = live_bytes;
    peak_bytes = live_bytes;
    work();
    return peak_bytes - start;
}

}  // namespace tavelin::bench
