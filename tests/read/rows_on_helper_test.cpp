// Rows handed on through the helper thread reach the receiver as the reader
// gave them: every row, in order, with its pixels, however the buffers fill
// and wrap; a reader that stops part way leaves nothing running.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <thread>
#include <vector>

#include "read/rows_on_helper.h"

namespace tavelin::test {

namespace {

// What a receiver was given, call by call.
struct Call {
    int y, first, step, count;
    std::uint64_t pixels;  // a hash of the pixels
    bool operator==(const Call&) const = default;
};

std::uint64_t hash_of(const std::uint8_t* p, std::size_t n) {
    std::uint64_t h = 14695981039346656037u;
    for (std::size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211u;
    return h;
}

class Recorder final : public PictureRows {
public:
    explicit Recorder(bool slow = false) : slow_(slow) {}
    void begin(const RowsLayout& layout) override { layout_ = layout, ++begun; }
    void take(int y, int first, int step, const std::uint8_t* rgba, int count) override {
        if (slow_ && calls.size() % 64 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
        calls.push_back({y, first, step, count, hash_of(rgba, static_cast<std::size_t>(count) * 4)});
        if (std::this_thread::get_id() != creator_) ++taken_elsewhere;
    }
    std::vector<Call> calls;
    int begun = 0;
    std::size_t taken_elsewhere = 0;  // rows taken on another thread than the creator's
    RowsLayout layout_;

private:
    bool slow_;
    std::thread::id creator_ = std::this_thread::get_id();
};

// A reader's rows: whole rows, then passes of scattered pixels, then one row
// longer than the layout said; the pixels differ from row to row.
template <typename Rows>
void give_rows(Rows& rows, int width, int height) {
    rows.begin({width, height, width, height, 1, 1});
    std::vector<std::uint8_t> row(static_cast<std::size_t>(width) * 8);
    const auto fill = [&](int seed) {
        for (std::size_t i = 0; i < row.size(); ++i)
            row[i] = static_cast<std::uint8_t>(i * 31 + static_cast<std::size_t>(seed) * 7);
    };
    for (int y = 0; y < height; ++y) {
        fill(y);
        rows.take(y, 0, 1, row.data(), width);
    }
    for (int y = 0; y < height; y += 3) {
        fill(y + 1);
        rows.take(y, 1 + y % 4, 4, row.data(), (width - 4) / 4);
    }
    fill(-1);
    rows.take(0, 0, 1, row.data(), width * 2);
    rows.take(1, 0, 1, row.data(), width);
}

}  // namespace

TEST(RowsOnHelper, ReceiverGetsEveryRowInOrderAsGiven) {
    Recorder direct;
    give_rows(direct, 3000, 700);
    for (const bool slow : {false, true}) {
        Recorder received(slow);
        RowsOnHelper helper(received, 0);
        give_rows(helper, 3000, 700);
        helper.finish();
        EXPECT_GT(received.taken_elsewhere, 0u);
        EXPECT_FALSE(helper.on_helper());
        EXPECT_EQ(received.begun, 1);
        EXPECT_EQ(received.calls, direct.calls) << "slow receiver: " << slow;
    }
}

TEST(RowsOnHelper, SmallPictureGoesStraightToTheReceiver) {
    Recorder received;
    RowsOnHelper helper(received);
    give_rows(helper, 320, 200);
    EXPECT_FALSE(helper.on_helper());
    EXPECT_EQ(received.taken_elsewhere, 0u);
    Recorder direct;
    give_rows(direct, 320, 200);
    EXPECT_EQ(received.calls, direct.calls);
}

TEST(RowsOnHelper, ReaderThatStopsPartWayLeavesNothingRunning) {
    Recorder received(true);
    {
        RowsOnHelper helper(received, 0);
        helper.begin({2000, 2000, 2000, 2000, 1, 1});
        ASSERT_TRUE(helper.on_helper());
        const std::vector<std::uint8_t> row(2000 * 4, 9);
        for (int y = 0; y < 500; ++y) helper.take(y, 0, 1, row.data(), 2000);
    }  // no finish: the reader failed
    // What was handed over was taken in order; nothing after the end.
    for (std::size_t i = 0; i < received.calls.size(); ++i) EXPECT_EQ(received.calls[i].y, static_cast<int>(i));
    EXPECT_LE(received.calls.size(), 500u);
}

}  // namespace tavelin::test
