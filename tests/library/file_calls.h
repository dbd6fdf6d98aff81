// Watches the C library's file calls while a test runs code that must not make
// any: while a FileCallWatch lives, every open, create, stat, rename, remove
// or folder call of the process fails (EACCES) and is counted by name. On
// systems where the calls cannot be stood in for, watching() is false and
// nothing is counted.
#pragma once

#include <string>
#include <vector>

namespace tavelin::test {

class FileCallWatch {
public:
    FileCallWatch();
    ~FileCallWatch();
    FileCallWatch(const FileCallWatch&) = delete;
    FileCallWatch& operator=(const FileCallWatch&) = delete;

    // The calls made so far, by name.
    [[nodiscard]] std::vector<std::string> calls() const;
    [[nodiscard]] static bool watching();
};

}  // namespace tavelin::test
