// The long options of other pictures and batches: the values each one takes
// and refuses, and the bare -- that ends them.
#include <gtest/gtest.h>

#include "driver/long_options.h"

namespace tavelin {

TEST(LongOptions, ValuesOfTheFittingAndBatchOptions) {
    struct Case {
        const char* argument;
        bool taken;
    };
    const std::vector<Case> cases = {
        {"--size=320x200", true},
        {"--size=320x400", true},
        {"--size=640x200", true},
        {"--size=640x400", true},
        {"--size=640x480", false},
        {"--size=320X200", false},
        {"--size", false},
        {"--fit=contain", true},
        {"--fit=cover", true},
        {"--fit=stretch", true},
        {"--fit=fill", false},
        {"--background=1a2B3c", true},
        {"--background=#FFFFFF", true},
        {"--background=12345", false},
        {"--background=12345G", false},
        {"--output-dir=out", true},
        {"--output-dir=", false},
        {"--jobs=1", true},
        {"--jobs=64", true},
        {"--jobs=0", false},
        {"--jobs=65", false},
        {"--jobs=-2", false},
        {"--jobs=4x", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        const LongOptionSplit split = split_long_options({"pic.png", c.argument});
        EXPECT_EQ(split.error.empty(), c.taken) << split.error;
        EXPECT_EQ(split.grammar_arguments, std::vector<std::string>{"pic.png"});
    }
}

TEST(LongOptions, SettingsTheyGive) {
    const LongOptionSplit split = split_long_options(
        {"--size=640x200", "--fit=cover", "--background=FF8001", "--output-dir=o", "--jobs=12", "x.png"});
    ASSERT_TRUE(split.error.empty()) << split.error;
    const ToolOptions& o = split.options;
    EXPECT_EQ(o.fit, (FitSettings{640, 200, FitMode::cover, {0xFF, 0x80, 0x01}}));
    EXPECT_TRUE(o.size_given);
    EXPECT_TRUE(o.fit_given);
    EXPECT_EQ(o.output_dir, "o");
    EXPECT_EQ(o.jobs, 12);
    // The background alone does not ask for BMPs to be fitted.
    const ToolOptions only_colour = split_long_options({"--background=FFFFFF"}).options;
    EXPECT_FALSE(only_colour.size_given || only_colour.fit_given);
    EXPECT_EQ(only_colour.fit.width, 320);
    EXPECT_EQ(only_colour.fit.mode, FitMode::contain);
}

TEST(LongOptions, BareDoubleDashEndsThem) {
    const LongOptionSplit split = split_long_options({"S", "--jobs=2", "--", "a.png", "--odd-name.png"});
    EXPECT_TRUE(split.error.empty()) << split.error;
    EXPECT_EQ(split.options.jobs, 2);
    EXPECT_EQ(split.grammar_arguments, (std::vector<std::string>{"S", "--", "a.png", "--odd-name.png"}));
}

}  // namespace tavelin
