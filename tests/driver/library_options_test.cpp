// The command line hands its option letters to the library as cascade
// settings: the library's run must get back exactly what the letters set.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "driver/library_options.h"
#include "driver/options.h"
#include "library/settings_mapping.h"

namespace tavelin {

TEST(LibraryOptions, EveryLetterReachesTheLibrarysRunUnchanged) {
    const std::vector<std::vector<std::string>> letter_lines = {
        {},
        {"S"},
        {"G4", "S"},
        {"GR"},
        {"G0", "256"},
        {"3200", "M4", "B", "W"},
        {"QA", "E"},
        {"QB", "O0"},
        {"QT", "TR5", "A12"},
        {"A040000"},  // a number beyond 16 bits wraps below 0
        {"TA040000", "QC"},
        {"Q0", "C", "M2"},
        {"A0", "M3", "GC"},
    };
    for (const auto& letters : letter_lines) {
        std::vector<std::string> arguments{"pic.bmp"};
        arguments.insert(arguments.end(), letters.begin(), letters.end());
        SCOPED_TRACE(::testing::PrintToString(arguments));
        std::ostringstream out;
        ConversionRun parsed(out);
        if (letters.empty()) set_plain_defaults(parsed.settings);
        parse_options(parsed, arguments);
        ConversionRun library(out, 1u);
        api::apply_cascade_settings(library, cascade_settings_of(parsed.settings));
        EXPECT_EQ(library.settings, parsed.settings);
        // The library takes what the letters can say, whatever its range.
        api::Options options;
        options.cascade = cascade_settings_of(parsed.settings);
        EXPECT_EQ(api::options_problem(options), "");
    }
}

}  // namespace tavelin
