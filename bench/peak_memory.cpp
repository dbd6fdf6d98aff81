#include "bench/peak_memory.h"

#if __has_include(<sys/resource.h>) && __has_include(<sys/wait.h>) && __has_include(<unistd.h>)
#define TAVELIN_BENCH_HAS_CHILD_USAGE 1
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace tavelin::bench {

#if defined(TAVELIN_BENCH_HAS_CHILD_USAGE)

long peak_memory_kib(const std::string& input, const std::vector<std::string>& options) {
    std::vector<std::string> words = {TAVELIN_BINARY, input};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0) return -1;
    if (child == 0) {
        // The program's text is not wanted here.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        // Nor is any answer: a run never waits for one.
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

#else

long peak_memory_kib(const std::string&, const std::vector<std::string>&) { return -1; }

#endif

}  // namespace tavelin::bench
