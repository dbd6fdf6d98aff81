// A fresh folder per test, and running the program in it.
#pragma once

#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/support/bmp_builder.h"

namespace tavelin::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    [[nodiscard]] const std::filesystem::path& path() const { return path_; }
    [[nodiscard]] std::string file(const std::string& name) const { return (path_ / name).string(); }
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
    std::string output;  // everything printed after the two banner lines
};

// Runs the program in-process with the folder as working directory.
ProgramRun run_in(const TempDir& dir, const std::vector<std::string>& arguments,
                  const std::string& input = "");

// Runs the built executable in the folder through the shell.
ProgramRun run_binary(const TempDir& dir, const std::vector<std::string>& arguments,
                      const std::string& input = "");

// The text after the first two lines.
std::string after_banner(const std::string& text);

}  // namespace tavelin::test
