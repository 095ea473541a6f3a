/*
 * Sorts a path into a FileKind using std::filesystem::status, which follows links, without opening
 * the file. whyNotRead turns every kind except Regular into the end of a Bulgarian sentence.
 */
#include "content/file_kind.h"

#include <system_error>

namespace zor {

namespace fs = std::filesystem;

FileKind fileKindOf(const fs::path& path) {
    std::error_code error;
    // The error_code overload does not throw, so a path that cannot be looked at reaches the
    // switch instead of raising an exception.
    const fs::file_status status = fs::status(path, error);
    switch (status.type()) {
        case fs::file_type::not_found:
            return FileKind::Missing;
        case fs::file_type::directory:
            return FileKind::Directory;
        case fs::file_type::fifo:
            return FileKind::Fifo;
        case fs::file_type::block:
        case fs::file_type::character:
            return FileKind::Device;
        case fs::file_type::none:  // not known: a folder on the way may not be entered
            // Any other failure is reported as Missing, so only a denied permission gets its own
            // message.
            return error == std::errc::permission_denied ? FileKind::NoAccess : FileKind::Missing;
        case fs::file_type::regular:
            return FileKind::Regular;
        // Any type not named above, a socket for instance, is Other.
        default:
            return FileKind::Other;
    }
}

std::string whyNotRead(FileKind kind) {
    switch (kind) {
        case FileKind::Missing:
            return "няма такъв файл";
        case FileKind::Directory:
            return "това е папка";
        case FileKind::Fifo:
            return "това е именуван канал (FIFO)";
        case FileKind::Device:
            return "това е устройство";
        case FileKind::Other:
            return "това не е обикновен файл";
        case FileKind::NoAccess:
            return "няма права за достъп до папката му";
        // Regular falls through to the empty text, which callers take as leave to open the file.
        case FileKind::Regular:
            break;
    }
    return {};
}

}  // namespace zor
