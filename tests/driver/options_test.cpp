// Option arguments in, the whole settings record, the cascade variables and
// the printed lines out.
#include <gtest/gtest.h>

#include <sstream>

#include "driver/options.h"

namespace tavelin::test {

namespace {

using Settings = ConversionSettings;

const std::string disabled = "Thresholds are disabled.\n";
const std::string forcing_3200 =
    "Forcing Brooks Output with Option QA. Lower color depths bypassed!\n"
    "Greyscale output will be skipped!\n";
const std::string grey_skipped = "Greyscale output if any will be skipped!\n";
const std::string merged = "Forcing Option QA. Brooks Output if any will be merged!\n";
const std::string no_quantize = "Quantization is disabled.\n";

void mode3200(Settings& s, std::int16_t r, std::int16_t g, std::int16_t b, std::int16_t all) {
    s.mode3200_threshold = {r, g, b};
    s.mode3200_threshold_all = all;
}

void ten_thresholds(Settings& s, std::int16_t v) {
    mode3200(s, v, v, v, v);
    s.mode640_threshold = {v, v, v};
    s.mode320_threshold = {v, v, v};
}

void sources(Settings& s, bool v) { s.mode3200_source_colors = s.mode320_source_colors = s.mode640_source_colors = v; }

void qa(Settings& s) {
    s.mode3200_quantize = true;
    ten_thresholds(s, 6);
    s.mode3200_match = MatchMethod::levels;
    sources(s, true);
}

void ma(Settings& s) {
    qa(s);
    s.mode640_threshold = {3, 3, 3};
}

// Every field by name, so that a failing case shows which one differs.
std::string describe(const Settings& s) {
    std::ostringstream o;
    const auto codes = [&o](const char* name, const ChannelCodes& c) {
        o << name << "=" << c[red] << "," << c[green] << "," << c[blue] << " ";
    };
    o << "grey_tint=" << static_cast<int>(s.grey_tint) << " split=" << s.half_screens
      << " greyscale=" << static_cast<int>(s.greyscale) << " skip_greyscale=" << s.skip_greyscale
      << " first_stage=" << static_cast<int>(s.first_stage) << " keep_256=" << s.keep_temp_256 << " ";
    codes("640", s.mode640_threshold);
    codes("320", s.mode320_threshold);
    codes("mode3200", s.mode3200_threshold);
    o << "mode3200_all=" << s.mode3200_threshold_all << " sources=" << s.mode3200_source_colors << ","
      << s.mode320_source_colors << "," << s.mode640_source_colors << " black=" << s.mode3200_black_clamp
      << " white=" << s.mode3200_white_clamp << " quantize=" << s.mode3200_quantize
      << " method=" << static_cast<int>(s.mode3200_match) << " merge=" << static_cast<int>(s.mode3200_merge)
      << " ega=" << s.ega_snap;
    return o.str();
}

struct Case {
    std::vector<std::string> options;  // after the input name
    void (*expect)(Settings&);         // applied to an all-zero record
    std::string printed = "";
    FirstStage first_stage = FirstStage::mono;
    bool keeps_256 = false;
};

void nothing(Settings&) {}

const Case cases[] = {
    // Nothing to do: no options, unknown letters, other numbers, bare dashes.
    {{}, nothing},
    {{"X"}, nothing},
    {{"1234"}, nothing},
    {{"32000"}, nothing},
    {{"2"}, nothing},
    {{"68736"}, nothing},  // wraps to 3200 but does not start with 2 or 3
    {{""}, nothing},
    {{"-"}, nothing},
    {{"--qa"}, nothing},

    // 256 keeps the temporary file; alone it also brings the plain defaults.
    {{"256"},
     [](Settings& s) {
         mode3200(s, 6, 6, 6, 6);
         s.mode3200_quantize = true;
         s.mode3200_match = MatchMethod::levels;
         s.mode3200_source_colors = true;
     },
     "",
     FirstStage::mono,
     true},
    {{"-256"},
     [](Settings& s) {
         mode3200(s, 6, 6, 6, 6);
         s.mode3200_quantize = true;
         s.mode3200_match = MatchMethod::levels;
         s.mode3200_source_colors = true;
     },
     "",
     FirstStage::mono,
     true},
    {{"262400"},
     [](Settings& s) {
         mode3200(s, 6, 6, 6, 6);
         s.mode3200_quantize = true;
         s.mode3200_match = MatchMethod::levels;
         s.mode3200_source_colors = true;
     },
     "",
     FirstStage::mono,
     true},
    {{"256", "E"}, [](Settings& s) { s.ega_snap = true; }, "", FirstStage::mono, true},
    {{"E", "256"}, [](Settings& s) { s.ega_snap = true; }, "", FirstStage::mono, true},
    {{"256", "256"}, nothing, "", FirstStage::mono, true},

    // 3200 forces the 3200-colour stage; a later G turns greyscale back on.
    {{"3200"},
     [](Settings& s) {
         qa(s);
         s.skip_greyscale = true;
     },
     forcing_3200,
     FirstStage::mode3200},
    {{"3200x"},
     [](Settings& s) {
         qa(s);
         s.skip_greyscale = true;
     },
     forcing_3200,
     FirstStage::mode3200},
    {{"3200", "G"},
     [](Settings& s) {
         qa(s);
         s.greyscale = GreyscaleMode::grey;
     },
     forcing_3200,
     FirstStage::mode3200},
    {{"G4", "3200"},
     [](Settings& s) {
         qa(s);
         s.greyscale = GreyscaleMode::grey_dither_640;
         s.skip_greyscale = true;
     },
     forcing_3200,
     FirstStage::mode3200},

    {{"QA"}, qa},
    {{"-qa"}, qa},
    {{"qax"}, qa},
    {{"S"},
     [](Settings& s) {
         qa(s);
         s.half_screens = true;
     }},
    {{"s0"},
     [](Settings& s) {
         qa(s);
         s.half_screens = true;
     }},

    // G0 and its spellings.
    {{"G0"}, [](Settings& s) { s.skip_greyscale = true; }, grey_skipped},
    {{"-g0"}, [](Settings& s) { s.skip_greyscale = true; }, grey_skipped},
    {{"G0x"}, [](Settings& s) { s.skip_greyscale = true; }, grey_skipped},
    {{"GR4", "G0"},
     [](Settings& s) {
         s.skip_greyscale = true;
         s.grey_tint = 'R';
     },
     grey_skipped},
    {{"G0", "G"}, [](Settings& s) { s.greyscale = GreyscaleMode::grey; }, grey_skipped},

    // Greyscale mode and tint.
    {{"G"}, [](Settings& s) { s.greyscale = GreyscaleMode::grey; }},
    {{"G8"}, [](Settings& s) { s.greyscale = GreyscaleMode::grey; }},
    {{"G4"}, [](Settings& s) { s.greyscale = GreyscaleMode::grey_dither_640; }},
    {{"G44"}, [](Settings& s) { s.greyscale = GreyscaleMode::grey; }},
    {{"G 4"}, [](Settings& s) { s.greyscale = GreyscaleMode::grey_dither_640; }},
    {{"GR"},
     [](Settings& s) {
         s.greyscale = GreyscaleMode::grey;
         s.grey_tint = 'R';
     }},
    {{"gy"},
     [](Settings& s) {
         s.greyscale = GreyscaleMode::grey;
         s.grey_tint = 'Y';
     }},
    {{"GR4"},
     [](Settings& s) {
         s.greyscale = GreyscaleMode::grey_dither_640;
         s.grey_tint = 'R';
     }},
    {{"G8R"},
     [](Settings& s) {
         s.greyscale = GreyscaleMode::grey;
         s.grey_tint = 'R';
     }},
    {{"G4W"},
     [](Settings& s) {
         s.greyscale = GreyscaleMode::grey_dither_640;
         s.grey_tint = 'W';
     }},
    {{"G4r"}, [](Settings& s) { s.greyscale = GreyscaleMode::grey_dither_640; }},
    {{"GC", "G4r"},
     [](Settings& s) {
         s.greyscale = GreyscaleMode::grey_dither_640;
         s.grey_tint = 'C';
     }},
    {{"GM", "G"},
     [](Settings& s) {
         s.greyscale = GreyscaleMode::grey;
         s.grey_tint = 'M';
     }},
    {{"GX4"}, [](Settings& s) { s.greyscale = GreyscaleMode::grey; }},

    // A: one level for every threshold.
    {{"A0"}, nothing, disabled},
    {{"QA", "A0"},
     [](Settings& s) {
         qa(s);
         ten_thresholds(s, 0);
     },
     disabled},
    {{"A7"}, [](Settings& s) { ten_thresholds(s, 7); }},
    {{"a10"}, [](Settings& s) { ten_thresholds(s, 10); }},
    {{"A65543"}, [](Settings& s) { ten_thresholds(s, 7); }},
    {{"QA", "A2"},
     [](Settings& s) {
         qa(s);
         mode3200(s, 4, 4, 4, 4);
         s.mode640_threshold = {2, 2, 2};
     }},
    {{"A"}, [](Settings& s) { mode3200(s, 4, 4, 4, 4); }},
    {{"A1"}, [](Settings& s) { mode3200(s, 4, 4, 4, 4); }},
    {{"A-5"}, [](Settings& s) { mode3200(s, 4, 4, 4, 4); }},
    {{"A11"},
     [](Settings& s) {
         mode3200(s, 4, 4, 4, 4);
         s.mode640_threshold = {11, 11, 11};
     }},
    {{"A02"}, [](Settings& s) { ten_thresholds(s, 2); }, disabled},

    // T: per-channel thresholds, copied into the 640 and 320 sets.
    {{"QA", "T0"},
     [](Settings& s) {
         qa(s);
         ten_thresholds(s, 0);
     },
     disabled},
    {{"A", "TR6"},
     [](Settings& s) {
         mode3200(s, 6, 4, 4, 4);
         s.mode640_threshold = {6, 4, 4};
         s.mode320_threshold = {6, 4, 4};
     }},
    {{"tr6"},
     [](Settings& s) {
         mode3200(s, 6, 0, 0, 0);
         s.mode640_threshold = {6, 0, 0};
         s.mode320_threshold = {6, 0, 0};
     }},
    {{"TA5"}, [](Settings& s) { ten_thresholds(s, 5); }},
    {{"QA", "TR2"},
     [](Settings& s) {
         qa(s);
         mode3200(s, 4, 6, 6, 6);
         s.mode640_threshold = {2, 6, 6};
     }},
    {{"TG"}, [](Settings& s) { mode3200(s, 0, 4, 0, 0); }},
    {{"TB9"},
     [](Settings& s) {
         mode3200(s, 0, 0, 9, 0);
         s.mode640_threshold = {0, 0, 9};
         s.mode320_threshold = {0, 0, 9};
     }},
    {{"QA", "TR0"},
     [](Settings& s) {
         qa(s);
         mode3200(s, 0, 6, 6, 6);
         s.mode640_threshold = {0, 6, 6};
         s.mode320_threshold = {0, 6, 6};
     },
     disabled},
    {{"TA11"},
     [](Settings& s) {
         mode3200(s, 4, 4, 4, 4);
         s.mode640_threshold = {11, 11, 11};
     }},
    // No channel named: the number changes nothing of its own, but the copy runs.
    {{"A2", "TX5"},
     [](Settings& s) {
         mode3200(s, 4, 4, 4, 4);
         s.mode640_threshold = {4, 4, 4};
         s.mode320_threshold = {4, 4, 4};
     }},
    {{"A2", "T"},
     [](Settings& s) {
         mode3200(s, 4, 4, 4, 4);
         s.mode640_threshold = {2, 2, 2};
     }},
    {{"TR2", "TB7"},
     [](Settings& s) {
         mode3200(s, 4, 0, 7, 0);
         s.mode640_threshold = {4, 0, 7};
         s.mode320_threshold = {4, 0, 7};
     }},

    // M: merge modes; MA also forces the QA-like settings.
    {{"M"}, [](Settings& s) { s.mode3200_merge = MergeMode::pixel_pairs; }},
    {{"M2"}, [](Settings& s) { s.mode3200_merge = MergeMode::pixel_pairs; }},
    {{"M3"}, [](Settings& s) { s.mode3200_merge = MergeMode::line_pairs; }},
    {{"m4"}, [](Settings& s) { s.mode3200_merge = MergeMode::both; }},
    {{"M5"}, [](Settings& s) { s.mode3200_merge = MergeMode::pixel_pairs; }},
    {{"MX"}, [](Settings& s) { s.mode3200_merge = MergeMode::pixel_pairs; }},
    {{"MA"},
     [](Settings& s) {
         ma(s);
         s.mode3200_merge = MergeMode::pixel_pairs;
     },
     merged},
    {{"MA3"},
     [](Settings& s) {
         ma(s);
         s.mode3200_merge = MergeMode::line_pairs;
     },
     merged},
    {{"MA4"},
     [](Settings& s) {
         ma(s);
         s.mode3200_merge = MergeMode::both;
     },
     merged},
    {{"MAx"},
     [](Settings& s) {
         ma(s);
         s.mode3200_merge = MergeMode::pixel_pairs;
     },
     merged},

    // Clamps.
    {{"B"}, [](Settings& s) { s.mode3200_black_clamp = true; }},
    {{"BX"}, [](Settings& s) { s.mode3200_black_clamp = true; }},
    {{"BW"}, [](Settings& s) { s.mode3200_black_clamp = s.mode3200_white_clamp = true; }},
    {{"BW", "B0"}, [](Settings& s) { s.mode3200_white_clamp = true; }},
    {{"W", "B0W"}, [](Settings& s) { s.mode3200_white_clamp = true; }},
    {{"WB", "bw0"}, nothing},
    {{"W"}, [](Settings& s) { s.mode3200_white_clamp = true; }},
    {{"wb"}, [](Settings& s) { s.mode3200_black_clamp = s.mode3200_white_clamp = true; }},
    {{"WB", "W0"}, [](Settings& s) { s.mode3200_black_clamp = true; }},
    {{"BW", "WB0"}, nothing},

    {{"E"}, [](Settings& s) { s.ega_snap = true; }},
    {{"E0"}, [](Settings& s) { s.ega_snap = true; }},

    {{"O"}, [](Settings& s) { sources(s, true); }},
    {{"Ox"}, [](Settings& s) { sources(s, true); }},
    {{"QA", "o0"},
     [](Settings& s) {
         qa(s);
         sources(s, false);
     }},

    // Q: quantizing and matching of the 3200-colour stage.
    {{"QA", "Q0"}, nothing, no_quantize},
    {{"Q"}, [](Settings& s) { s.mode3200_quantize = true; }},
    {{"QX"}, [](Settings& s) { s.mode3200_quantize = true; }},
    {{"QT"},
     [](Settings& s) {
         s.mode3200_quantize = true;
         s.mode3200_match = MatchMethod::brightness;
     }},
    {{"QTX"},
     [](Settings& s) {
         s.mode3200_quantize = true;
         s.mode3200_match = MatchMethod::brightness;
     }},
    {{"QCO"},
     [](Settings& s) {
         s.mode3200_quantize = true;
         s.mode3200_match = MatchMethod::levels;
         sources(s, true);
     }},
    {{"QB"},
     [](Settings& s) {
         s.mode3200_quantize = true;
         s.mode3200_match = MatchMethod::previous_pixel;
     }},
    {{"qbo"},
     [](Settings& s) {
         s.mode3200_quantize = true;
         s.mode3200_match = MatchMethod::previous_pixel;
         sources(s, true);
     }},
    {{"QO"},
     [](Settings& s) {
         s.mode3200_quantize = true;
         sources(s, true);
     }},

    // Messages come out in the order of the options.
    {{"A0", "G0", "Q0", "T0", "MA"},
     [](Settings& s) {
         ma(s);
         s.mode3200_merge = MergeMode::pixel_pairs;
         s.skip_greyscale = true;
     },
     disabled + grey_skipped + no_quantize + disabled + merged},
};

}  // namespace

TEST(ParseOptions, EveryFormGivesItsSettingsAndMessages) {
    for (const Case& c : cases) {
        std::vector<std::string> arguments{"pic.bmp"};
        arguments.insert(arguments.end(), c.options.begin(), c.options.end());
        SCOPED_TRACE(testing::PrintToString(arguments));
        std::ostringstream out;
        ConversionRun run(out);
        parse_options(run, arguments);
        Settings want;
        c.expect(want);
        want.first_stage = c.first_stage;
        want.keep_temp_256 = c.keeps_256;
        EXPECT_TRUE(run.settings == want) << describe(run.settings) << "\nwanted\n" << describe(want);
        EXPECT_EQ(out.str(), c.printed);
    }
}

// The input name itself is never read as an option, even when it looks like one.
TEST(ParseOptions, InputNameIsNotAnOption) {
    std::ostringstream out;
    ConversionRun run(out);
    parse_options(run, {"3200"});
    parse_options(run, {"QA", "X"});
    EXPECT_TRUE(run.settings == ConversionSettings{});
    EXPECT_EQ(out.str(), "");
}

}  // namespace tavelin::test
