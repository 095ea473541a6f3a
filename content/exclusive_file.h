#pragma once

// A file that is written only under a name nobody else had: a shared folder (a class's
// results, a test's pictures) may hold anything another user put there, a symbolic link
// to one of the teacher's own files included. The file is created exclusively and never
// through a link, written, flushed to the disk, and then given its final name in a way
// that never replaces nor follows whatever has that name.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace zor {

class ExclusiveFile {
  public:
    // Creates `path`; fails (file_exists) when any entry, a dangling link too, has the name.
    explicit ExclusiveFile(std::filesystem::path path);
    // A file neither finished nor published is removed.
    ~ExclusiveFile();
    ExclusiveFile(const ExclusiveFile&) = delete;
    ExclusiveFile& operator=(const ExclusiveFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // The first failure; once there is one, nothing more is done.
    const std::error_code& error() const { return error_; }
    bool existed() const { return error_ == std::errc::file_exists && !created_; }

    bool write(std::string_view bytes);
    // Flushes the file to the disk and closes it; it stays under its name until it is
    // published, or kept.
    bool finish();
    // Finishes the file and keeps it under its own name.
    bool keep();
    // Gives the finished file the name `target` instead of its own: fails with file_exists
    // when any entry has that name (nothing there is replaced or followed), and when the file
    // under its own name is no longer the one written (swapped meanwhile), leaving nothing
    // under `target`.
    std::error_code publishAs(const std::filesystem::path& target);
    // The same, but a regular file under `target` is replaced in one step (a rename, which
    // never follows a link at the final name): nobody ever sees it half written. Any other
    // entry there (a folder, a symbolic link, a FIFO, a device) is neither replaced nor
    // written through: fails with operation_not_supported.
    std::error_code replace(const std::filesystem::path& target);

  private:
    void fail(std::error_code error);

    std::filesystem::path path_;
    std::error_code error_;
    bool created_ = false;
    bool finished_ = false;
    bool published_ = false;
#ifdef _WIN32
    void* handle_ = nullptr;
#else
    int fd_ = -1;
    // The file as written: a name that leads elsewhere afterwards is not published.
    std::uintmax_t device_ = 0;
    std::uintmax_t inode_ = 0;
#endif
};

// What is under `path` when it is neither missing nor a regular file, as a teacher calls it
// ("папка", "символна връзка", ...), looked at without following a link; empty otherwise.
std::string notARegularFile(const std::filesystem::path& path);

}  // namespace zor
