/*
 * Measures how far the heap grows while a piece of work runs. Two process-wide counters, fed by
 * replaced allocation functions, hold the bytes now live and their highest value. With glibc and
 * no sanitizer, malloc and its relatives are replaced; elsewhere only operator new and delete are,
 * with each block's size kept in front. heap_peak_bytes resets the peak, runs the work and takes
 * the difference, so allocations on other threads count too and two measurements must not overlap.
 */
#include "tests/support/heap_peak.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <new>
#ifdef _WIN32
#include <malloc.h>
#endif

#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(memory_sanitizer) || __has_feature(thread_sanitizer)
#define TAVELIN_HEAP_UNDER_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define TAVELIN_HEAP_UNDER_SANITIZER 1
#endif
#if defined(__GLIBC__) && !defined(TAVELIN_HEAP_UNDER_SANITIZER)
// __GLIBC__ comes from the C library's headers, so this test has to stay below the includes. A
// sanitizer brings its own malloc, which a second replacement would get in the way of.
#define TAVELIN_HEAP_COUNTS_MALLOC 1
#include <malloc.h>
#endif

namespace {

// Both counters are constant-initialised, so allocations made while other globals are being set up
// already count.
std::atomic<std::ptrdiff_t> live_bytes{0};
std::atomic<std::ptrdiff_t> peak_bytes{0};

void counted(std::ptrdiff_t size) {
    const std::ptrdiff_t now = live_bytes += size;
    std::ptrdiff_t peak = peak_bytes.load(std::memory_order_relaxed);
    // A failed exchange reloads peak, so the loop ends once this value is stored or another thread
    // has stored one at least as high.
    while (now > peak && !peak_bytes.compare_exchange_weak(peak, now)) {
    }
}

}  // namespace

#if defined(TAVELIN_HEAP_COUNTS_MALLOC)

// The C library's own entry points, below the names replaced here. A block
// counts by the size the allocator gave it, which free finds again.
extern "C" {
void* __libc_malloc(std::size_t size);
void* __libc_calloc(std::size_t count, std::size_t size);
void* __libc_realloc(void* p, std::size_t size);
void* __libc_memalign(std::size_t alignment, std::size_t size);
void __libc_free(void* p);
}

namespace {

void* taken(void* p) {
    if (p) counted(static_cast<std::ptrdiff_t>(malloc_usable_size(p)));
    return p;
}

}  // namespace

extern "C" {

void* malloc(std::size_t size) { return taken(__libc_malloc(size)); }
void* calloc(std::size_t count, std::size_t size) { return taken(__libc_calloc(count, size)); }
void* memalign(std::size_t alignment, std::size_t size) { return taken(__libc_memalign(alignment, size)); }
void* aligned_alloc(std::size_t alignment, std::size_t size) { return taken(__libc_memalign(alignment, size)); }

int posix_memalign(void** out, std::size_t alignment, std::size_t size) {
    void* p = taken(__libc_memalign(alignment, size));
    if (!p) return ENOMEM;
    *out = p;
    return 0;
}

void* realloc(void* p, std::size_t size) {
    const auto before = static_cast<std::ptrdiff_t>(p ? malloc_usable_size(p) : 0);
    void* moved = __libc_realloc(p, size);
    // In glibc, realloc of a block to 0 frees it and returns null, so it leaves the count; a null
    // for another size means failure, and the old block stays counted. Its size was read before
    // the call, since the block may be gone after it.
    if (moved || size == 0) counted(-before);
    return taken(moved);
}

void free(void* p) {
    if (!p) return;
    counted(-static_cast<std::ptrdiff_t>(malloc_usable_size(p)));
    __libc_free(p);
}

}  // extern "C"

#else

// Each block carries its size in front, so that a delete without one can
// take it off the count.
namespace {

// A header this wide keeps the address handed out aligned for ordinary types.
constexpr std::size_t block_header = alignof(std::max_align_t);

void* aligned_block(std::size_t alignment, std::size_t size) {
    // aligned_alloc wants a multiple of the alignment: 100 bytes at 32 become 128.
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

void* operator new(std::size_t size) {
    void* block = std::malloc(size + block_header);
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    counted(static_cast<std::ptrdiff_t>(size));
    return static_cast<char*>(block) + block_header;
}

void operator delete(void* p) noexcept {
    if (!p) return;
    void* block = static_cast<char*>(p) - block_header;
    counted(-static_cast<std::ptrdiff_t>(*static_cast<std::size_t*>(block)));
    std::free(block);
}

void operator delete(void* p, std::size_t) noexcept { operator delete(p); }

// Over-aligned types come from the system's aligned allocation, as in the
// program, with their size in a header of one alignment's width.
void* operator new(std::size_t size, std::align_val_t alignment) {
    const auto align = static_cast<std::size_t>(alignment);
    void* block = aligned_block(align, size + align);
    if (!block) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    counted(static_cast<std::ptrdiff_t>(size));
    return static_cast<char*>(block) + align;
}

void operator delete(void* p, std::align_val_t alignment) noexcept {
    if (!p) return;
    // The header is as wide as the alignment, so the same value as at allocation is needed to find
    // the start of the block.
    void* block = static_cast<char*>(p) - static_cast<std::size_t>(alignment);
    counted(-static_cast<std::ptrdiff_t>(*static_cast<std::size_t*>(block)));
    free_aligned_block(block);
}

void operator delete(void* p, std::size_t, std::align_val_t alignment) noexcept { operator delete(p, alignment); }

#endif

namespace tavelin::test {

std::size_t heap_peak_bytes(const std::function<void()>& work) {
    const std::ptrdiff_t start = live_bytes;
    peak_bytes = start;
    work();
    // With 1000 bytes live at the start and 1500 at the highest the result is 500, even if the
    // work frees everything again.
    return static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, peak_bytes - start));
}

bool heap_peak_counts_c_allocations() {
#if defined(TAVELIN_HEAP_COUNTS_MALLOC)
    return true;
#else
    return false;
#endif
}

}  // namespace tavelin::test
