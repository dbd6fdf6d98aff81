// The number reader behind every option that takes a number.
#include <gtest/gtest.h>

#include "driver/option_number.h"

namespace tavelin::test {

TEST(LeadingNumber, ReadsLikeAtoiWrappedToSixteenBits) {
    const struct {
        const char* text;
        int want;
    } cases[] = {
        {"", 0},
        {"x7", 0},
        {"7x", 7},
        {" \t\n\v\f\r42", 42},
        {"-7", -7},
        {"+5", 5},
        {"- 5", 0},
        {"--5", 0},
        {"4 5", 4},
        {"007", 7},
        {"32767", 32767},
        {"32768", -32768},
        {"40000", -25536},
        {"65536", 0},
        {"262400", 256},
        {"68736", 3200},
        {"-32768", -32768},
        {"-32769", 32767},
        {"-65536", 0},
        // 10^20 - 1 is -1 modulo 65536; a reader that overflows gets this wrong.
        {"99999999999999999999", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(leading_number(c.text), c.want);
    }
}

}  // namespace tavelin::test
