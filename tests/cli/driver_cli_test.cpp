// The driver seen from outside: banner, prompt, options that end the run early
// and exit statuses, through the built program.
#include <gtest/gtest.h>

#include <sstream>

#include "core/file_names.h"
#include "tests/support/temp_dir.h"

namespace tavelin::test {

namespace {

// The prompt tests compare this text byte for byte, so a changed space or line break in what the
// program prints makes them fail.
const char* const usage =
    "Usage is: \"TAVELIN My.bmp [options]...\"\n"
    "Input:   2 color, 16 color, 256 color, or 24 bit bmp file.\n"
    "Sizes:   320 x 200 or 640 x 400 resolution and variations\n"
    "Output:  Depends on Input and options.\n"
    "Options: Depends on Input and other options.\n"
    "This is a long topic.\n"
    "Read the Manual for More Information.\n";
// The question ends without a newline, and the answer comes through standard input without being
// echoed. Whatever the program prints next therefore follows directly on this string, which is how
// the first test builds its expected output.
const std::string prompt = std::string(usage) + "Enter Input FileName (Blank to Exit): ";

}  // namespace

TEST(DriverCli, PromptAnswerNamesTheInput) {
    const FileNames n = build_file_names("pic");
    // The answers end in LF, in CRLF, in LF after a full file name, and at end of input with no
    // line end. All four must reach the same input_path, so the line end must not become part of
    // the name and a typed extension must not be doubled.
    for (const char* answer : {"pic\n", "pic\r\n", "pic.bmp\n", "pic"}) {
        SCOPED_TRACE(answer);
        TempDir dir;
        dir.write(n.input_path, small_mono().encode());
        const ProgramRun r = run_binary(dir, {}, answer);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.output, prompt + "SHR Mode320 Mono " + n.shr_path + " created.\n" + n.input_path +
                                " successfully processed.\n");
    }
}

TEST(DriverCli, BlankPromptAnswerExitsAtOnce) {
    // The first character decides whether an answer is blank: " pic" is not trimmed to "pic" but
    // ends the run. In "\x01pic" the hex escape stops at p, which is no hex digit, so the string
    // is one control character followed by pic.
    for (const char* answer : {"", "\n", " pic\n", "\tpic\n", "\x01pic\n"}) {
        // PrintToString escapes the newlines, tabs and control characters, which would otherwise
        // garble the failure message.
        SCOPED_TRACE(testing::PrintToString(answer));
        TempDir dir;
        // The picture exists under the name inside the answers, so a program that trimmed them
        // would convert it and fail the status, output and file checks.
        dir.write("pic.bmp", small_mono().encode());
        const ProgramRun r = run_binary(dir, {}, answer);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, prompt);
        EXPECT_EQ(dir.files(), std::set<std::string>{"pic.bmp"});
    }
}

TEST(DriverCli, VersionIsTheBanner) {
    TempDir dir;
    const ProgramRun r = run_binary(dir, {"--version"});
    EXPECT_EQ(r.status, 0);
    // The banner is left out of output and kept in raw_output, so a run that prints only the
    // banner has an empty output.
    EXPECT_EQ(r.output, "");
    // The newlines on both sides make the version a whole line: "Version 2.01" would not match.
    // Line ends are brought to LF first, because in CRLF text a carriage return would stand before
    // the second newline and the search would find nothing.
    EXPECT_NE(with_lf_line_ends(r.raw_output).find("\nVersion 2.0\n"), std::string::npos) << r.raw_output;
}

// Arguments and file names are UTF-8 on every platform (on Windows through the
// manifest that makes UTF-8 the program's code page).
TEST(DriverCli, NonAsciiNamesAreReadAndWrittenAsTyped) {
    // A hex escape takes in every hex digit that follows it. The t ends \xA9 here, but a letter
    // from a to f in its place would be read as part of the escape.
    const std::string base =
        "\xE5\x86\x99\xE7\x9C\x9F \xC3\xA9t\xC3\xA9";  // two CJK letters, a space, "ete" with accents
    const FileNames n = build_file_names(base);
    TempDir dir;
    dir.write(n.input_path, small_mono().encode());
    const ProgramRun r = run_binary(dir, {n.input_path});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "SHR Mode320 Mono " + n.shr_path + " created.\n" + n.input_path + " successfully processed.\n");
    // Comparing the whole set also catches a name written in the wrong encoding, which would
    // appear as a different entry.
    EXPECT_EQ(dir.files(), (std::set<std::string>{n.input_path, n.shr_path}));
}

// Text goes out in the platform's line ends: CRLF in the Windows build, LF
// elsewhere (README, "Line ends").
TEST(DriverCli, TextLineEndsAreThePlatforms) {
    TempDir dir;
    // The count needs the bytes as the program wrote them, hence raw_output.
    const std::string raw = run_binary(dir, {"--help"}).raw_output;
    std::size_t lines = 0, crlf = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\n') continue;
        ++lines;
        if (i > 0 && raw[i - 1] == '\r') ++crlf;
    }
    // Without a minimum, empty help would pass the next check with 0 equal to 0.
    EXPECT_GT(lines, 30u);
    EXPECT_EQ(crlf, program_text_line_ends == "\r\n" ? lines : 0u);
}

// The first column of the help's option lines: "  G, G8   greyscale..." gives
// {"G", "G8"}; "  TR n, TG n ..." gives {"TR n", "TG n", ...}.
std::set<std::string> forms_in_help(const std::string& help) {
    std::set<std::string> forms;
    std::istringstream lines(help);
    for (std::string line; std::getline(lines, line);) {
        // An option line has exactly two leading spaces. A third one marks deeper text, which is
        // skipped, and the size test must come before line[2] is read.
        if (line.rfind("  ", 0) != 0 || line.size() < 3 || line[2] == ' ') continue;
        // The column runs to the first three spaces in a row, so the single space in "TR n" stays.
        // In "  G, G8   greyscale" they start at index 7, and 7 - 2 = 5 characters give "G, G8".
        // If there is no such gap, the count is huge and substr takes the rest of the line.
        const std::string column = line.substr(2, line.find("   ", 2) - 2);
        std::istringstream parts(column);
        // Splitting "G, G8" gives "G" and " G8", and the leading space is cut from the second.
        // Each part needs a character other than a space, since substr throws when
        // find_first_not_of returns npos.
        for (std::string form; std::getline(parts, form, ',');) forms.insert(form.substr(form.find_first_not_of(' ')));
    }
    return forms;
}

TEST(DriverCli, HelpListsEveryOptionLetterAndLongOption) {
    // The sets must be equal, so an option missing from the help fails as surely as one the help
    // has and this list lacks. Change both together.
    const std::set<std::string> every_form = {"S",
                                              "E",
                                              "G",
                                              "G8",
                                              "G4",
                                              "G0",
                                              "3200",
                                              "256",
                                              "A n",
                                              "A0",
                                              "TR n",
                                              "TG n",
                                              "TB n",
                                              "TA n",
                                              "T0",
                                              "Q",
                                              "Q0",
                                              "QT",
                                              "QC",
                                              "QB",
                                              "QO",
                                              "QA",
                                              "B",
                                              "W",
                                              "BW",
                                              "B0",
                                              "W0",
                                              "BW0",
                                              "M2",
                                              "M3",
                                              "M4",
                                              "MA",
                                              "MA3",
                                              "MA4",
                                              "O",
                                              "O0",
                                              "--help",
                                              "--version",
                                              "--size=WxH",
                                              "--fit=MODE",
                                              "--background=RRGGBB",
                                              "--output-dir=DIR",
                                              "--jobs=N",
                                              "--preview",
                                              "--quiet",
                                              "--mode=MODE",
                                              "--dither=NAME",
                                              "--format=FORMAT",
                                              "--disk=IMAGE",
                                              "--disk-size=SIZE",
                                              "--disk-folder=NAME"};
    // Help must win as the first argument, after a picture's name and before another option. Only
    // the first list spells out its type; the others are converted to it.
    for (const auto& arguments : {std::vector<std::string>{"--help"}, {"-h"}, {"pic.bmp", "--help"}, {"-h", "E"}}) {
        SCOPED_TRACE(arguments.front() + " " + (arguments.size() > 1 ? arguments[1] : ""));
        TempDir dir;
        dir.write("pic.bmp", small_mono().encode());
        const ProgramRun r = run_binary(dir, arguments);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(forms_in_help(r.output), every_form) << r.output;
        // It fits a terminal of 80 columns, and the common case comes first.
        std::istringstream lines(r.output);
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
        // If the opening sentence is missing, find returns npos, the largest value, and the
        // comparison fails.
        EXPECT_LT(r.output.find("Any picture in, the best screen out"), r.output.find("  S "));
        EXPECT_EQ(dir.files(), std::set<std::string>{"pic.bmp"});
    }
}

// After the name, -h is an option letter the grammar does not know: ignored.
TEST(DriverCli, DashHAfterTheNameIsAnOptionLetter) {
    TempDir dir;
    const FileNames n = build_file_names("pic");
    dir.write(n.input_path, small_mono().encode());
    const ProgramRun r = run_in(dir, {"pic", "-h"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.output, "SHR Mode320 Mono " + n.shr_path + " created.\n" + n.input_path + " successfully processed.\n");
}

TEST(DriverCli, ExitStatusFollowsTheLastResult) {
    // The three runs share one folder, so the outputs of the first are still there later. That is
    // why only statuses and text are checked, not the files.
    TempDir dir;
    const FileNames n = build_file_names("pic");
    dir.write(n.input_path, small_mono().encode());
    EXPECT_EQ(run_binary(dir, {"pic.bmp"}).status, 0);
    EXPECT_EQ(run_binary(dir, {"gone.bmp"}).status, 1);
    // A greyscale option sends even a 2-colour picture to the greyscale stage,
    // which does not take it: nothing accepts the input.
    const ProgramRun grey = run_binary(dir, {"pic.bmp", "G"});
    EXPECT_EQ(grey.status, 1);
    // This message ends without a newline, unlike the size messages.
    EXPECT_EQ(grey.output, "Unsupported input format!\nBMP files must be 2 color, 16 color, 256 color, or 24 bit!");
}

// The size message lists the sizes of the stage that rejected the picture: all
// four for the palette stages, two once the 3200-colour stage has rejected it.
TEST(DriverCli, SizeMessageFollowsTheStageThatRejected) {
    const struct {
        int bits;
        const char* message;
    } cases[] = {
        {1, "Unsupported size!\nValid Sizes are 320 x 200, 320 x 400, 640 x 200, and 640 x 400!\n"},
        {8, "Unsupported size!\nValid Sizes are 320 x 200, 320 x 400, 640 x 200, and 640 x 400!\n"},
        {24, "Unsupported size!\nValid Sizes are 320 x 200 and 640 x 400!\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        TempDir dir;
        // 800 x 600 is in neither list of sizes, so each depth fails on size alone. The two-colour
        // palette is set for all three depths, although the 24-bit case is not about palettes.
        BmpImage img(800, 600, c.bits);
        img.palette = {0x000000, 0xFFFFFF};
        dir.write(build_file_names("pic").input_path, img.encode());
        const ProgramRun r = run_in(dir, {"pic.bmp"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, c.message);
        // The one file left is the input, so a rejected picture leaves no partial output behind.
        EXPECT_EQ(dir.files().size(), 1u);
    }
}

TEST(DriverCli, DepthsNoStageTakesAreUnsupported) {
    for (int bits : {32, 16}) {
        SCOPED_TRACE(bits);
        TempDir dir;
        // 320 x 200 is a valid size, so only the depth can be the reason for the refusal.
        BmpImage img(320, 200, bits);
        dir.write(build_file_names("pic").input_path, img.encode());
        const ProgramRun r = run_in(dir, {"pic.bmp"});
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.output, "Unsupported input format!\nBMP files must be 2 color, 16 color, 256 color, or 24 bit!");
        EXPECT_EQ(dir.files().size(), 1u);
    }
}

}  // namespace tavelin::test
