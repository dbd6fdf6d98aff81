#include "tests/support/program_runner.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <mutex>
#else
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#endif

namespace tavelin::test {

#ifdef _WIN32

namespace {

std::wstring widened(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int size = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

// One argument quoted so that the C runtime's command-line parser gives it
// back unchanged: backslashes are only special before a double quote.
std::wstring quoted(const std::wstring& argument) {
    std::wstring q = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        q.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        q += c;
    }
    q.append(2 * backslashes, L'\\');
    return q + L"\"";
}

HANDLE inheritable_file(const std::filesystem::path& path, bool for_writing) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    return CreateFileW(path.c_str(), for_writing ? GENERIC_WRITE : GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                       &inherit, for_writing ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Starts the child with its standard files. Every inheritable handle the
// program holds goes to a child it starts, so while one child's files are open
// here no other is started: a sibling started meanwhile would hold them open
// as long as it runs (and a file held open cannot be removed). The handles are
// closed as soon as the child has its own.
HANDLE start_child(const ChildRun& child) {
    std::wstring command_line = quoted(child.program.wstring());
    for (const std::string& argument : child.arguments) command_line += L" " + quoted(widened(argument));

    static std::mutex starting;
    const std::lock_guard<std::mutex> lock(starting);
    HANDLE in = inheritable_file(child.stdin_file, false);
    HANDLE out = inheritable_file(child.stdout_file, true);
    HANDLE err = child.stderr_file.empty() ? GetStdHandle(STD_ERROR_HANDLE) : inheritable_file(child.stderr_file, true);
    HANDLE started = nullptr;
    if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE) {
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = in;
        startup.hStdOutput = out;
        startup.hStdError = err;
        PROCESS_INFORMATION process{};
        if (CreateProcessW(child.program.c_str(), command_line.data(), nullptr, nullptr, TRUE, 0, nullptr,
                           child.folder.c_str(), &startup, &process)) {
            CloseHandle(process.hThread);
            started = process.hProcess;
        }
    }
    if (in != INVALID_HANDLE_VALUE) CloseHandle(in);
    if (out != INVALID_HANDLE_VALUE) CloseHandle(out);
    if (!child.stderr_file.empty() && err != INVALID_HANDLE_VALUE) CloseHandle(err);
    return started;
}

}  // namespace

int run_child(const ChildRun& child, const std::vector<std::string>&) {
    HANDLE process = start_child(child);
    if (!process) return -1;
    int status = -1;
    DWORD code = 0;
    if (WaitForSingleObject(process, INFINITE) == WAIT_OBJECT_0 && GetExitCodeProcess(process, &code))
        status = static_cast<int>(code);
    CloseHandle(process);
    return status;
}

#else

namespace {

// The caller's environment with the child's settings put in place of any of
// the same names.
std::vector<std::string> child_environment(const std::vector<std::string>& settings) {
    std::vector<std::string> all;
    for (char** entry = environ; *entry; ++entry) {
        const std::string_view text(*entry);
        const std::string_view name = text.substr(0, text.find('='));
        const bool replaced = std::any_of(settings.begin(), settings.end(), [&](const std::string& setting) {
            return setting.size() > name.size() && setting.starts_with(name) && setting[name.size()] == '=';
        });
        if (!replaced) all.emplace_back(text);
    }
    all.insert(all.end(), settings.begin(), settings.end());
    return all;
}

}  // namespace

int run_child(const ChildRun& child, const std::vector<std::string>& environment) {
    std::vector<std::string> settings = child_environment(environment);
    std::vector<char*> envp;
    for (std::string& setting : settings) envp.push_back(setting.data());
    envp.push_back(nullptr);
    std::vector<std::string> words{child.program.string()};
    words.insert(words.end(), child.arguments.begin(), child.arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    const pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // In the child only calls that are safe after fork: set up and replace.
        const int in = open(child.stdin_file.c_str(), O_RDONLY);
        const int out = open(child.stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || chdir(child.folder.c_str()) != 0) _exit(127);
        if (!child.stderr_file.empty()) {
            const int err = open(child.stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (err < 0 || dup2(err, 2) < 0) _exit(127);
        }
        execve(argv[0], argv.data(), envp.data());
        _exit(127);
    }
    int raw = 0;
    while (waitpid(pid, &raw, 0) < 0)
        if (errno != EINTR) return -1;
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

#endif

}  // namespace tavelin::test
