// The PackBytes packer: what it packs unpacks to the same bytes, it finds the
// shortest packing on cases whose best is known, and no run crosses a chunk
// boundary.
#include <gtest/gtest.h>

#include <array>
#include <random>

#include "shr/packbytes.h"

namespace tavelin {

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes repeated(const Bytes& pattern, std::size_t times) {
    Bytes b;
    for (std::size_t i = 0; i < times; ++i) b.insert(b.end(), pattern.begin(), pattern.end());
    return b;
}

// The standard fixes the sequence of mt19937, so a seed gives the same bytes on every platform and
// a failure can be repeated.
Bytes noise(std::size_t n, unsigned seed) {
    std::mt19937 random(seed);
    Bytes b(n);
    for (auto& v : b) v = static_cast<std::uint8_t>(random());
    return b;
}

Bytes joined(std::initializer_list<Bytes> parts) {
    Bytes b;
    for (const Bytes& p : parts) b.insert(b.end(), p.begin(), p.end());
    return b;
}

// The stream does not carry the unpacked length, so the caller supplies it. Checking produced as
// well catches a stream that ends early and would leave zeros at the end of the buffer.
Bytes unpacked(const Bytes& packed, std::size_t size) {
    Bytes out(size);
    const UnpackResult r = unpack_bytes(packed, out);
    EXPECT_EQ(r.status, UnpackStatus::ok);
    EXPECT_EQ(r.produced, size);
    return out;
}

struct Case {
    const char* what;
    Bytes bytes;
    std::size_t shortest;  // the length of the best packing, counted by hand
};

TEST(PackBytes, PacksToTheShortestStreamThatUnpacksToTheBytes) {
    // Each run costs one head byte plus its data: up to 64 literal bytes, one byte repeated up to
    // 64 times, a pattern of four repeated up to 64 times, or one byte repeated 4 to 256 times in
    // steps of four. So {1, 2, 2, 3} is best as one literal of 1 + 4 = 5 bytes, since a repeat in
    // the middle would cost 2 + 2 + 2 = 6.
    const Case cases[] = {
        {"nothing", {}, 0},
        {"one byte", {7}, 2},
        {"two equal bytes", {7, 7}, 2},
        {"64 equal bytes: one repeat", Bytes(64, 9), 2},
        {"65 equal bytes: a run of four times 16 and one byte", Bytes(65, 9), 4},
        {"160 equal bytes: one byte four times 40", Bytes(160, 0), 2},
        {"256 equal bytes: four times 64", Bytes(256, 3), 2},
        {"a pattern of four, 10 times", repeated({1, 2, 3, 4}, 10), 5},
        {"a pattern of four, 65 times", repeated({1, 2, 3, 4}, 65), 10},
        {"64 bytes of noise: one literal", noise(64, 1), 65},
        {"65 bytes of noise: two literals", noise(65, 2), 67},
        {"noise, a run, noise", joined({{1, 2, 3}, Bytes(20, 5), {6, 7}}), 4 + 2 + 3},
        {"a pair of equal bytes inside noise stays literal", {1, 2, 2, 3}, 5},
        {"three equal bytes between noise", {1, 5, 5, 5, 2}, 1 + 1 + 2 + 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes packed;
        pack_bytes(c.bytes, packed);
        // The length is checked apart from the content because a packer that wrote nothing but
        // literals would pass the round trip.
        EXPECT_EQ(packed.size(), c.shortest);
        EXPECT_EQ(unpacked(packed, c.bytes.size()), c.bytes);
    }
}

// The offsets at which the runs of a packed stream start, and the end.
std::vector<std::size_t> run_starts(const Bytes& packed) {
    std::vector<std::size_t> starts{0};
    for (std::size_t in = 0; in < packed.size();) {
        // The low six bits hold the count less one and the top two the kind. A head of 0x81 is
        // kind 2 with count 2: it takes 1 + 4 bytes of the stream and stands for 8 bytes of
        // output.
        const std::size_t count = (packed[in] & 0x3Fu) + 1, kind = packed[in] >> 6;
        in += 1 + (kind == 0 ? count : kind == 2 ? 4 : 1);
        starts.push_back(starts.back() + (kind < 2 ? count : 4 * count));
    }
    return starts;
}

TEST(PackBytes, NoRunCrossesAChunkBoundaryOrABreak) {
    // Runs that would gladly cross: long repeats and patterns over every line end.
    const Bytes screen = joined({Bytes(32000, 0x11), repeated({1, 2, 3, 4}, 64), Bytes(512, 0)});
    // The break at 32256 is 201.6 lines of 160 bytes, so it falls inside a line. A packer that
    // watched only the line ends would run across it.
    const std::array<std::size_t, 1> breaks{32256};
    Bytes packed;
    pack_bytes(screen, 160, breaks, packed);
    EXPECT_EQ(unpacked(packed, screen.size()), screen);
    const std::vector<std::size_t> starts = run_starts(packed);
    for (std::size_t i = 0; i + 1 < starts.size(); ++i) {
        // The last byte belongs to the run itself. Comparing the start of the next run instead
        // would wrongly reject a run that ends exactly at a line end.
        const std::size_t first = starts[i], last = starts[i + 1] - 1;
        EXPECT_EQ(first / 160, last / 160) << "run of bytes " << first << " to " << last;
        EXPECT_FALSE(first < 32256 && last >= 32256) << "run of bytes " << first << " to " << last;
    }
    // Every line of 160 equal bytes is one run of two bytes.
    EXPECT_LT(packed.size(), 200u * 2 + 600);
}

TEST(PackBytes, MixedContentRoundTrips) {
    for (unsigned seed = 0; seed < 20; ++seed) {
        SCOPED_TRACE(seed);
        std::mt19937 random(seed);
        Bytes bytes;
        while (bytes.size() < 2000) {
            // Runs of up to 299 bytes and patterns of up to 316 are longer than a 160-byte chunk,
            // so many have to be split. A piece may also be empty, in which case the loop simply
            // goes round again.
            const Bytes piece = random() % 3 == 0 ? noise(random() % 70, seed)
                                : random() % 2    ? Bytes(random() % 300, static_cast<std::uint8_t>(random()))
                                                  : repeated(noise(4, seed + 1), random() % 80);
            bytes.insert(bytes.end(), piece.begin(), piece.end());
        }
        Bytes packed;
        pack_bytes(bytes, 160, {}, packed);
        // The best length of such a mixture is not known, so only the content is compared here.
        EXPECT_EQ(unpacked(packed, bytes.size()), bytes);
    }
}

}  // namespace

}  // namespace tavelin
