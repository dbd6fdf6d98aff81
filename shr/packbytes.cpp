#include "shr/packbytes.h"

#include <algorithm>
#include <cstdint>

namespace tavelin {

UnpackResult unpack_bytes(std::span<const std::uint8_t> packed, std::span<std::uint8_t> output) {
    UnpackResult result;
    std::size_t in = 0;
    while (in < packed.size()) {
        const std::uint8_t flag = packed[in++];
        const std::size_t count = (flag & 0x3F) + 1u;
        const int kind = flag >> 6;
        // Bytes the run reads after its flag, and bytes it makes.
        const std::size_t reads = kind == 0 ? count : kind == 2 ? 4 : 1;
        const std::size_t makes = kind == 0 || kind == 1 ? count : 4 * count;
        if (packed.size() - in < reads) {
            result.status = UnpackStatus::past_end;
            return result;
        }
        if (output.size() - result.produced < makes) {
            result.status = UnpackStatus::overflow;
            return result;
        }
        std::uint8_t* out = output.data() + result.produced;
        const std::uint8_t* pattern = packed.data() + in;
        if (kind == 0) {
            std::copy_n(pattern, count, out);
        } else {
            for (std::size_t i = 0; i < makes; ++i) out[i] = pattern[i % reads];
        }
        in += reads;
        result.produced += makes;
    }
    return result;
}

}  // namespace tavelin

namespace tavelin {

namespace {

constexpr std::size_t longest_count = 64;

enum class Run : std::uint8_t { literal = 0, repeat = 1, quad = 2, repeat4 = 3 };

struct Choice {
    std::size_t cost = 0;  // packed bytes from here to the end of the piece
    Run run = Run::literal;
    std::size_t count = 0;  // n of the flag byte, 1 to 64
};

// Bytes a run of this kind and count covers.
std::size_t covered(Run run, std::size_t count) {
    return run == Run::literal || run == Run::repeat ? count : 4 * count;
}

// The shortest packing of one piece (no run crosses its end) by dynamic
// programming from its end: best[i] is the cheapest way to pack bytes i to the
// end. Each position tries the four kinds at every count they can have there.
void pack_piece(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out) {
    const std::size_t n = bytes.size();
    std::vector<Choice> best(n + 1);
    // same[i]: bytes equal to bytes[i] from i on; quads[i]: bytes from i on that
    // repeat the four at i.
    std::vector<std::size_t> same(n + 1, 0), quads(n + 1, 0);
    for (std::size_t i = n; i-- > 0;) {
        same[i] = i + 1 < n && bytes[i + 1] == bytes[i] ? same[i + 1] + 1 : 1;
        quads[i] = i + 4 < n && bytes[i + 4] == bytes[i] ? quads[i + 1] + 1 : std::min<std::size_t>(4, n - i);
    }
    for (std::size_t i = n; i-- > 0;) {
        Choice c{SIZE_MAX, Run::literal, 0};
        const auto consider = [&](Run run, std::size_t count, std::size_t head) {
            const std::size_t cost = head + best[i + covered(run, count)].cost;
            if (cost < c.cost) c = {cost, run, count};
        };
        for (std::size_t k = 1; k <= std::min(longest_count, n - i); ++k) consider(Run::literal, k, 1 + k);
        const std::size_t equal = same[i];
        for (std::size_t k = 2; k <= std::min(longest_count, equal); ++k) consider(Run::repeat, k, 2);
        for (std::size_t k = 1; k <= std::min(longest_count, equal / 4); ++k) consider(Run::repeat4, k, 2);
        const std::size_t periodic = quads[i];  // bytes from i that follow the period of four
        for (std::size_t k = 2; k <= std::min(longest_count, periodic / 4); ++k) consider(Run::quad, k, 5);
        best[i] = c;
    }
    for (std::size_t i = 0; i < n;) {
        const Choice& c = best[i];
        out.push_back(static_cast<std::uint8_t>(static_cast<unsigned>(c.run) << 6 | (c.count - 1)));
        const std::size_t reads = c.run == Run::literal ? c.count : c.run == Run::quad ? 4 : 1;
        out.insert(out.end(), bytes.begin() + static_cast<std::ptrdiff_t>(i),
                   bytes.begin() + static_cast<std::ptrdiff_t>(i + reads));
        i += covered(c.run, c.count);
    }
}

}  // namespace

void pack_bytes(std::span<const std::uint8_t> bytes, std::size_t chunk, std::span<const std::size_t> breaks,
                std::vector<std::uint8_t>& out) {
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = std::min(bytes.size(), (start / chunk + 1) * chunk);
        for (const std::size_t b : breaks)
            if (b > start && b < end) end = b;
        pack_piece(bytes.subspan(start, end - start), out);
        start = end;
    }
}

void pack_bytes(std::span<const std::uint8_t> bytes, std::vector<std::uint8_t>& out) { pack_piece(bytes, out); }

}  // namespace tavelin
