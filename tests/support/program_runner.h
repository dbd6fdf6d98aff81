// Starts a built program as a child process, on POSIX systems and on Windows
// alike, without a shell: no quoting rules of a shell to get right, and the
// arguments reach the program byte for byte (UTF-8 included).
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tavelin::test {

struct ChildRun {
    std::filesystem::path program;
    std::vector<std::string> arguments;  // after the program name, UTF-8
    std::filesystem::path folder;        // its working directory
    std::filesystem::path stdin_file;    // read as its standard input
    std::filesystem::path stdout_file;   // created for its standard output
    std::filesystem::path stderr_file;   // created for its standard error; empty: the caller's
};

// The child's exit status; -1 when it could not be started or did not exit
// normally (a signal, a crash). environment: NAME=value settings the child has
// on top of the caller's (POSIX systems; a Windows child gets the caller's alone).
int run_child(const ChildRun& child, const std::vector<std::string>& environment = {});

}  // namespace tavelin::test
