#include "file/platform_file_calls.h"

#include <cerrno>
#include <cstdio>

#ifdef _WIN32
#include <windows.h>

#include <string>

#include "core/file_path.h"
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tavelin {

#ifdef _WIN32

namespace {

// The C library's errno for the reasons a commit meets; the rest are EIO.
bool failed_with_last_error() {
    switch (GetLastError()) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND: errno = ENOENT; break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION: errno = EACCES; break;
    case ERROR_ALREADY_EXISTS:
    case ERROR_FILE_EXISTS: errno = EEXIST; break;
    case ERROR_NOT_SUPPORTED:
    case ERROR_INVALID_FUNCTION: errno = ENOSYS; break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: errno = ENOMEM; break;
    default: errno = EIO; break;
    }
    return false;
}

// A UTF-8 name in the wide characters Windows takes, converted into a buffer
// of its own: a commit allocates nothing once it has begun (undoing one must
// not fail for want of memory). A name too long for the buffer, or not UTF-8,
// is converted as every other name is, on the heap.
class WideName {
public:
    explicit WideName(const std::string& utf8) {
        const int length = utf8.empty() ? 0
                                        : MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                                              static_cast<int>(utf8.size()), buffer_, capacity - 1);
        if (length > 0 || utf8.empty()) {
            buffer_[length] = L'\0';
            text_ = buffer_;
        } else {
            heap_ = file_path(utf8).wstring();
            text_ = heap_.c_str();
        }
    }
    WideName(const WideName&) = delete;
    WideName& operator=(const WideName&) = delete;
    [[nodiscard]] const wchar_t* c_str() const { return text_; }

private:
    static constexpr int capacity = 1024;
    wchar_t buffer_[capacity];
    std::wstring heap_;
    const wchar_t* text_ = nullptr;
};

}  // namespace

// The C library's rename refuses a name that is taken; MoveFileEx replaces it
// in one step, and waits until the move is on the disk.
bool rename_replacing(const std::string& from, const std::string& to) {
    if (MoveFileExW(WideName(from).c_str(), WideName(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    return failed_with_last_error();
}

// Only NTFS has such links; elsewhere the caller copies instead.
bool hard_link(const std::string& from, const std::string& to) {
    if (CreateHardLinkW(WideName(to).c_str(), WideName(from).c_str(), nullptr)) return true;
    return failed_with_last_error();
}

bool remove_name(const std::string& path) {
    if (DeleteFileW(WideName(path).c_str())) return true;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return true;
    return failed_with_last_error();
}

#else

bool rename_replacing(const std::string& from, const std::string& to) {
    return std::rename(from.c_str(), to.c_str()) == 0;
}

// link() itself, not following a symbolic link: the link is what has the name.
bool hard_link(const std::string& from, const std::string& to) {
    return ::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), 0) == 0;
}

bool remove_name(const std::string& path) {
    if (::unlink(path.c_str()) == 0) return true;
    return errno == ENOENT;
}

#endif

}  // namespace tavelin
