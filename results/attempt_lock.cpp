#include "results/attempt_lock.h"

#include <string>

#ifdef _WIN32
#include <windows.h>
#elif __has_include(<sys/file.h>)
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#define ZOR_POSIX_LOCKS 1
#endif

namespace zor {

#ifdef _WIN32

AttemptLock::AttemptLock(std::filesystem::path path) : path_(std::move(path)) {
    HANDLE file = CreateFileW(path_.c_str(), GENERIC_READ | GENERIC_WRITE,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    OVERLAPPED at{};
    if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, 1, 0, &at)) {
        const DWORD error = GetLastError();
        CloseHandle(file);
        if (error == ERROR_LOCK_VIOLATION || error == ERROR_IO_PENDING)
            state_ = State::heldElsewhere;
        return;
    }
    handle_ = file;
    state_ = State::held;
    const std::string pid = std::to_string(GetCurrentProcessId()) + "\r\n";
    DWORD written = 0;
    SetEndOfFile(file);
    WriteFile(file, pid.data(), static_cast<DWORD>(pid.size()), &written, nullptr);
}

// The file stays: a file being deleted cannot be opened on Windows, so a program starting
// at that moment would find no lock to take. Closing the handle unlocks.
AttemptLock::~AttemptLock() {
    if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
}

#elif defined(ZOR_POSIX_LOCKS)

AttemptLock::AttemptLock(std::filesystem::path path) : path_(std::move(path)) {
    // The holder before may have removed the file just before this program's lock took: a
    // lock on a removed file locks nothing, so the file locked must still be the one named.
    for (int tries = 0; tries < 8; ++tries) {
        const int fd = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd < 0) return;
        int locked;
        do {
            locked = ::flock(fd, LOCK_EX | LOCK_NB);
        } while (locked != 0 && errno == EINTR);
        if (locked != 0) {
            const int error = errno;
            ::close(fd);
            if (error == EWOULDBLOCK) state_ = State::heldElsewhere;
            return;
        }
        struct stat opened {};
        struct stat named {};
        if (::fstat(fd, &opened) == 0 && ::stat(path_.c_str(), &named) == 0 &&
            opened.st_dev == named.st_dev && opened.st_ino == named.st_ino) {
            fd_ = fd;
            state_ = State::held;
            const std::string pid = std::to_string(::getpid()) + "\n";
            if (::ftruncate(fd, 0) == 0) {
                [[maybe_unused]] const ssize_t written = ::write(fd, pid.data(), pid.size());
            }
            return;
        }
        ::close(fd);
    }
}

AttemptLock::~AttemptLock() {
    if (fd_ < 0) return;
    ::unlink(path_.c_str());
    ::close(fd_);
}

#else

AttemptLock::AttemptLock(std::filesystem::path path) : path_(std::move(path)) {}
AttemptLock::~AttemptLock() = default;

#endif

}  // namespace zor
