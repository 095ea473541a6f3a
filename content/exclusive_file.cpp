#include "content/exclusive_file.h"

#include <algorithm>
#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <stdio.h>  // renameat2
#include <sys/stat.h>
#include <unistd.h>
#ifndef O_NOFOLLOW
#define O_NOFOLLOW 0  // O_EXCL alone already refuses a link at the name
#endif
#endif

namespace zor {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
std::error_code lastError() {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_EXISTS || code == ERROR_ALREADY_EXISTS)
        return std::make_error_code(std::errc::file_exists);
    return {static_cast<int>(code), std::system_category()};
}
#else
std::error_code lastError() {
    return {errno, std::generic_category()};
}

// Whether `name` is, without following a link, the file known by its device and inode.
bool isTheFile(const fs::path& name, std::uintmax_t device, std::uintmax_t inode) {
    struct stat status {};
    return ::lstat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           static_cast<std::uintmax_t>(status.st_dev) == device &&
           static_cast<std::uintmax_t>(status.st_ino) == inode;
}
#endif

}  // namespace

ExclusiveFile::ExclusiveFile(fs::path path) : path_(std::move(path)) {
#ifdef _WIN32
    // CREATE_NEW fails on any entry with the name, a link included; the reparse flag keeps
    // the handle from ever reaching through one.
    HANDLE handle = CreateFileW(path_.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error_ = lastError();
        return;
    }
    handle_ = handle;
#else
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        error_ = lastError();
        return;
    }
    struct stat status {};
    if (::fstat(fd_, &status) == 0) {
        device_ = static_cast<std::uintmax_t>(status.st_dev);
        inode_ = static_cast<std::uintmax_t>(status.st_ino);
    } else {
        error_ = lastError();
    }
#endif
    created_ = true;
}

ExclusiveFile::~ExclusiveFile() {
#ifdef _WIN32
    if (handle_) CloseHandle(static_cast<HANDLE>(handle_));
#else
    if (fd_ >= 0) ::close(fd_);
#endif
    if (created_ && !published_) {
        std::error_code ignored;
        fs::remove(path_, ignored);  // never follows a link that may have come meanwhile
    }
}

void ExclusiveFile::fail(std::error_code error) {
    if (!error_) error_ = error;
}

bool ExclusiveFile::write(std::string_view bytes) {
    if (error_ || finished_) return false;
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
#ifdef _WIN32
        DWORD written = 0;
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
        if (!WriteFile(static_cast<HANDLE>(handle_), data, chunk, &written, nullptr)) {
            fail(lastError());
            return false;
        }
#else
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            fail(lastError());
            return false;
        }
#endif
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

bool ExclusiveFile::finish() {
    if (error_ || finished_) return !error_;
    finished_ = true;
#ifdef _WIN32
    if (!FlushFileBuffers(static_cast<HANDLE>(handle_))) fail(lastError());
    if (!CloseHandle(static_cast<HANDLE>(handle_))) fail(lastError());
    handle_ = nullptr;
#else
    if (::fsync(fd_) != 0) fail(lastError());
    // A network file system may report a failed write only here.
    if (::close(fd_) != 0) fail(lastError());
    fd_ = -1;
#endif
    return !error_;
}

bool ExclusiveFile::keep() {
    if (!finish()) return false;
    published_ = true;
    return true;
}

std::error_code ExclusiveFile::publishAs(const fs::path& target) {
    if (!finish()) return error_;
#ifdef _WIN32
    // Without MOVEFILE_REPLACE_EXISTING the move fails on any entry with the name.
    if (!MoveFileExW(path_.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH)) return lastError();
    published_ = true;
    return {};
#else
    // A hard link never replaces an entry nor follows one. Where the file system has no
    // hard links (FAT on a USB stick), a rename that refuses to replace.
    bool linked = ::link(path_.c_str(), target.c_str()) == 0;
    std::error_code error = linked ? std::error_code() : lastError();
#ifdef RENAME_NOREPLACE
    if (!linked && error != std::errc::file_exists) {
        if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) {
            published_ = true;  // the file has left its own name
            if (isTheFile(target, device_, inode_)) return {};
            ::unlink(target.c_str());
            return std::make_error_code(std::errc::operation_canceled);
        }
        if (errno == EEXIST) error = lastError();
    }
#endif
    if (!linked) return error;
    if (!isTheFile(target, device_, inode_)) {
        // Another entry took the file's own name before the link: the name just made is ours.
        ::unlink(target.c_str());
        return std::make_error_code(std::errc::operation_canceled);
    }
    ::unlink(path_.c_str());
    published_ = true;
    return {};
#endif
}

std::error_code ExclusiveFile::replace(const fs::path& target) {
    if (!finish()) return error_;
    std::error_code error;
    const fs::file_status status = fs::symlink_status(target, error);
    if (status.type() == fs::file_type::not_found) return publishAs(target);
    if (error) return error;
    if (status.type() != fs::file_type::regular)
        return std::make_error_code(std::errc::operation_not_supported);
#ifdef _WIN32
    if (!MoveFileExW(path_.c_str(), target.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return lastError();
#else
    // The file under its own name must still be the one written: a rename moves whatever
    // entry has the name, a link put there meanwhile too.
    if (!isTheFile(path_, device_, inode_))
        return std::make_error_code(std::errc::operation_canceled);
    if (::rename(path_.c_str(), target.c_str()) != 0) return lastError();
#endif
    published_ = true;
    return {};
}

std::string notARegularFile(const fs::path& path) {
    std::error_code error;
    switch (fs::symlink_status(path, error).type()) {
        case fs::file_type::none:
        case fs::file_type::not_found:
        case fs::file_type::regular:
            return {};
        case fs::file_type::directory:
            return "папка";
        case fs::file_type::symlink:
            return "символна връзка";
        case fs::file_type::fifo:
            return "именуван канал (FIFO)";
        case fs::file_type::block:
        case fs::file_type::character:
            return "устройство";
        case fs::file_type::socket:
            return "гнездо (socket)";
        default:
            return "файл от особен вид";
    }
}

}  // namespace zor
