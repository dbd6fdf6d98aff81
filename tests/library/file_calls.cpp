#include "tests/library/file_calls.h"

#include <atomic>
#include <cerrno>
#include <mutex>

#if defined(__linux__)
#define TAVELIN_FILE_CALLS 1
#endif

namespace {

std::atomic<bool> armed{false};
std::mutex calls_mutex;
std::vector<std::string> made_calls;

}  // namespace

// Called by the stand-ins (file_call_stand_ins.cpp) before each call.
extern "C" bool tavelin_test_refuse_file_call(const char* name) {
    if (!armed.load()) return false;
    {
        const std::lock_guard lock(calls_mutex);
        made_calls.emplace_back(name);
    }
    errno = EACCES;
    return true;
}

namespace tavelin::test {

FileCallWatch::FileCallWatch() {
    const std::lock_guard lock(calls_mutex);
    made_calls.clear();
    armed = true;
}

FileCallWatch::~FileCallWatch() { armed = false; }

std::vector<std::string> FileCallWatch::calls() const {
    const std::lock_guard lock(calls_mutex);
    return made_calls;
}

bool FileCallWatch::watching() {
#ifdef TAVELIN_FILE_CALLS
    return true;
#else
    return false;
#endif
}

}  // namespace tavelin::test
