// A fresh folder per test, and running the program in it.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/bmp_builder.h"

namespace tavelin::test {

// Paths from and to UTF-8 text, whatever the platform's narrow encoding.
std::filesystem::path utf8_path(const std::string& text);
std::string utf8_text(const std::filesystem::path& path);

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    // The file's path as UTF-8, the encoding of every name the program takes.
    [[nodiscard]] std::string file(const std::string& name) const { return utf8_text(path_ / utf8_path(name)); }
    void write(const std::string& name, const Bytes& bytes) const;
    [[nodiscard]] Bytes read(const std::string& name) const;
    [[nodiscard]] bool exists(const std::string& name) const;
    // Names of every file in the folder.
    [[nodiscard]] std::set<std::string> files() const;

private:
    std::filesystem::path path_;
};

struct ProgramRun {
    int status = 0;
    std::string output;      // everything printed after the two banner lines, with LF line ends
    std::string raw_output;  // every byte the built program wrote (run_binary only)
    std::string errors;      // everything written to standard error, with LF line ends
};

// The line end of the built program's text output: the platform's, so CRLF in
// the Windows build (see README, "Line ends").
#ifdef _WIN32
inline constexpr std::string_view program_text_line_ends = "\r\n";
#else
inline constexpr std::string_view program_text_line_ends = "\n";
#endif

// The text with every CRLF pair turned into LF.
std::string with_lf_line_ends(const std::string& text);

// Runs the program in-process with the folder as working directory.
ProgramRun run_in(const TempDir& dir, const std::vector<std::string>& arguments, const std::string& input = "");

// Runs the built executable in the folder, its standard input and output
// through files; its output is read in the build's line ends. environment:
// NAME=value settings on top of the caller's (see ChildRun).
ProgramRun run_binary(const TempDir& dir, const std::vector<std::string>& arguments, const std::string& input = "",
                      const std::vector<std::string>& environment = {});

// The text after the first two lines.
std::string after_banner(const std::string& text);

}  // namespace tavelin::test
