#include "core/unique_tag.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace tavelin::test {

// Threads that take tags at once never get the same one, even when the
// digits asked for leave room for no more tags than are taken: with 4 digits,
// 65536 tags from four threads are every 4-digit tag once.
TEST(UniqueTag, NoTwoCallsFromAnyThreadShareATag) {
    for (const std::size_t digits : {std::size_t{4}, std::size_t{12}}) {
        SCOPED_TRACE(digits);
        constexpr int threads = 4;
        constexpr int per_thread = 16384;
        std::vector<std::vector<std::string>> made(threads);
        std::vector<std::thread> workers;
        for (int t = 0; t < threads; ++t)
            workers.emplace_back([&made, t, digits] {
                for (int i = 0; i < per_thread; ++i) made[static_cast<std::size_t>(t)].push_back(unique_tag(digits));
            });
        for (std::thread& w : workers) w.join();
        std::set<std::string> seen;
        for (const auto& tags : made)
            for (const std::string& tag : tags) {
                ASSERT_EQ(tag.size(), digits);
                ASSERT_EQ(tag.find_first_not_of("0123456789abcdef"), std::string::npos) << tag;
                ASSERT_TRUE(seen.insert(tag).second) << tag << " made twice";
            }
    }
}

}  // namespace tavelin::test
