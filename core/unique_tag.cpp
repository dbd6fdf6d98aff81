#include "core/unique_tag.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <exception>
#include <random>

namespace tavelin {

namespace {

// Random bits and the clock, once a process.
std::uint64_t process_seed() {
    auto bits = static_cast<std::uint64_t>(std::chrono::high_resolution_clock::now().time_since_epoch().count());
    try {
        std::random_device device;
        bits ^= (static_cast<std::uint64_t>(device()) << 32) ^ device();
    } catch (const std::exception&) {
        // No random device: the clock alone, and the exclusive create catches a clash.
    }
    return bits;
}

}  // namespace

std::string unique_tag(std::size_t digits) {
    static const std::uint64_t seed = process_seed();
    static std::atomic<std::uint64_t> count{0};
    // An odd factor maps distinct counts to distinct values in every run of low
    // bits, so the tags differ in whichever number of digits is asked for.
    std::uint64_t value = seed ^ (count.fetch_add(1, std::memory_order_relaxed) * 0x9E3779B97F4A7C15ULL);
    std::string tag(digits < 16 ? digits : 16, '0');
    for (char& digit : tag) {
        digit = "0123456789abcdef"[value & 15];
        value >>= 4;
    }
    return tag;
}

}  // namespace tavelin
