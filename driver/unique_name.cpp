#include "driver/unique_name.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <random>

namespace tavelin {

std::string unique_run_tag() {
    static std::atomic<std::uint64_t> calls{0};
    std::random_device entropy;
    std::uint64_t value = (static_cast<std::uint64_t>(entropy()) << 32) ^ entropy();
    value ^= static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    value += ++calls * 0x9E3779B97F4A7C15ull;
    static constexpr char digits[] = "0123456789abcdef";
    std::string tag(16, '0');
    for (int i = 15; i >= 0; --i, value >>= 4) tag[static_cast<std::size_t>(i)] = digits[value & 15];
    return tag;
}

}  // namespace tavelin
