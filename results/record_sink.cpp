#include "results/record_sink.h"

#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

#include "content/error_text.h"
#include "content/exclusive_file.h"
#include "results/file_names.h"

namespace zor {
namespace fs = std::filesystem;

namespace {

WriteOutcome failure(const fs::path& where, const std::error_code& error) {
    return WriteOutcome::failed("Не може да се пише в „" + utf8OfPath(where.parent_path()) +
                                "“: " + errorText(error) + ".");
}

// Makes a rename or a link durable: the folder's entry is on the disk too. Some file
// systems cannot sync a folder; the file itself already is.
#ifdef _WIN32
// Windows flushes a folder through a handle opened for writing with backup semantics
// (NTFS; FAT and network drives may refuse). Sharing everything, so that no other
// program's file in the folder is held up meanwhile.
void syncFolder(const fs::path& folder) {
    HANDLE handle = CreateFileW(folder.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return;
    FlushFileBuffers(handle);
    CloseHandle(handle);
}
#else
void syncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}
#endif

}  // namespace

WriteOutcome writeNewFile(const fs::path& path, std::string_view bytes, bool& existed) {
    ExclusiveFile file(path);
    existed = file.existed();
    if (!file.write(bytes) || !file.keep()) return failure(path, file.error());
    return {};
}

WriteOutcome FolderSink::writeTemporary(fs::path& temporary, std::string_view bytes) {
    // Hidden, and never taken for a record: a record's name ends in .zor-result.json.
    for (int attempt = 0;; ++attempt) {
        temporary = folder_ / (".zor-" + hex64(randomBits()) + ".tmp");
        bool existed = false;
        WriteOutcome written = writeNewFile(temporary, bytes, existed);
        if (written || !existed || attempt == 3) return written;
    }
}

WriteOutcome FolderSink::probe() {
    std::error_code error;
    if (!fs::is_directory(folder_, error)) {
        return WriteOutcome::failed("Папката „" + utf8OfPath(fs::path(folder_).make_preferred()) +
                                    "“ не съществува или не е достъпна.");
    }
    fs::path temporary;
    WriteOutcome written = writeTemporary(temporary, "zor-test");
    if (written) fs::remove(temporary, error);  // the probe is this sink's own file
    return written;
}

WriteOutcome FolderSink::create(const std::string& name, std::string_view bytes) {
    nameTaken_ = false;
    fs::path temporary;
    if (WriteOutcome written = writeTemporary(temporary, bytes); !written) return written;
    const fs::path target = folder_ / pathOfUtf8(name);
    std::error_code error;
    fs::create_hard_link(temporary, target, error);
    if (error && error != std::errc::file_exists) {
        // File systems without hard links (FAT on a USB stick): an exclusive create and one
        // plain write, the only write of this file that is not atomic.
        std::error_code ignored;
        fs::remove(temporary, ignored);
        bool existed = false;
        WriteOutcome written = writeNewFile(target, bytes, existed);
        nameTaken_ = existed;
        if (written) syncFolder(folder_);
        return written;
    }
    std::error_code ignored;
    fs::remove(temporary, ignored);
    if (error) {
        nameTaken_ = true;
        return failure(target, error);
    }
    syncFolder(folder_);
    return {};
}

WriteOutcome FolderSink::replace(const std::string& name, std::string_view bytes) {
    fs::path temporary;
    if (WriteOutcome written = writeTemporary(temporary, bytes); !written) return written;
    const fs::path target = folder_ / pathOfUtf8(name);
    std::error_code error;
    fs::rename(temporary, target, error);
    if (error) {
        std::error_code ignored;
        fs::remove(temporary, ignored);
        return failure(target, error);
    }
    syncFolder(folder_);
    return {};
}

}  // namespace zor
