#include "bench/heap_peak.h"

#include <algorithm>
#include <cstdlib>
#ifdef _WIN32
#include <malloc.h>
#endif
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

// Over-aligned types come from the system's aligned allocation, as in the
// program, with their size in a header of one alignment's width.
namespace {

void* aligned_block(std::size_t alignment, std::size_t size) {
    const std::size_t rounded = (size + alignment - 1) / alignment * alignment;
#ifdef _WIN32
    return _aligned_malloc(rounded, alignment);
#else
    return std::aligned_alloc(alignment, rounded);
#endif
}

void free_aligned_block(void* block) {
#ifdef _WIN32
    _aligned_free(block);
#else
    std::free(block);
#endif
}

}  // namespace

void* operator new(std::size_t size, std::align_val_t alignment) {
    const auto align = static_cast<std::size_t>(alignment);
    void* block = aligned_block(align, size + align);
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    live_bytes += size;
    peak_bytes = std::max(peak_bytes, live_bytes);
    return static_cast<char*>(block) + align;
}

void operator delete(void* p, std::align_val_t alignment) noexcept {
    if (!p) return;
    void* block = static_cast<char*>(p) - static_cast<std::size_t>(alignment);
    live_bytes -= *static_cast<std::size_t*>(block);
    free_aligned_block(block);
}

void operator delete(void* p, std::size_t, std::align_val_t alignment) noexcept { operator delete(p, alignment); }

namespace tavelin::bench {

std::size_t heap_peak_bytes(const std::function<void()>& work) {
    const std::size_t start = live_bytes;
    peak_bytes = live_bytes;
    work();
    return peak_bytes - start;
}

}  // namespace tavelin::bench
