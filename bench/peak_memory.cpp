#include "bench/peak_memory.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#if __has_include(<sys/resource.h>) && __has_include(<sys/wait.h>) && __has_include(<unistd.h>)
#define TAVELIN_BENCH_HAS_CHILD_USAGE 1
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tavelin::bench {

#if defined(TAVELIN_BENCH_HAS_CHILD_USAGE)

namespace {

// Runs argv[0] with argv in a child, its standard input, output and error on
// /dev/null (or output on `output` when given), and returns its peak resident
// size in KiB as the system reports it when the child ends; -1 on failure.
long child_peak_kib(std::vector<char*> argv, int output = -1) {
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // The program's text is not wanted here, nor is any answer: a run
        // never waits for one. Its messages are not wanted either: every
        // route has already run in the benchmark's own process, where its
        // messages show, and the baseline run's refusal of a missing input
        // is expected.
        const int null = open("/dev/null", O_WRONLY);
        if (output >= 0) dup2(output, STDOUT_FILENO);
        else if (null >= 0) dup2(null, STDOUT_FILENO);
        if (null >= 0) dup2(null, STDERR_FILENO);
        const int empty = open("/dev/null", O_RDONLY);
        if (empty >= 0) dup2(empty, STDIN_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child) return -1;
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127) return -1;
    return usage.ru_maxrss;  // KiB on Linux
}

}  // namespace

int run_peak_launcher(int argc, char** argv) {
    if (argc < 3) return 2;
    std::vector<char*> words(argv + 2, argv + argc);
    std::printf("%ld\n", child_peak_kib(words));
    return 0;
}

long peak_memory_kib(const char* self, const std::string& input, const std::vector<std::string>& options) {
    // The size the system reports for a child counts what it held before it
    // started the program, and a child made from this process starts out as
    // large as this process has grown by running the routes. So the run is
    // made by a fresh copy of this program, small again after starting
    // (run_peak_launcher), which reports the figure back through a pipe.
    std::vector<std::string> words = {self, std::string(peak_launcher_word), TAVELIN_BINARY, input};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    int ends[2];
    if (pipe(ends) != 0) return -1;
    const long launcher = child_peak_kib(argv, ends[1]);
    close(ends[1]);
    char text[32] = {};
    const ssize_t got = read(ends[0], text, sizeof text - 1);
    close(ends[0]);
    if (launcher < 0 || got <= 0) return -1;
    return std::strtol(text, nullptr, 10);
}

#else

int run_peak_launcher(int, char**) { return 2; }

long peak_memory_kib(const char*, const std::string&, const std::vector<std::string>&) { return -1; }

#endif

}  // namespace tavelin::bench
