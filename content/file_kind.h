#pragma once

// What a path that a teacher's test names is, told from the file system without opening
// it: a test file or a picture is opened only when it is a regular file. A FIFO would block
// the open and a device has no end, so neither is opened.

#include <filesystem>
#include <string>

namespace zor {

enum class FileKind { Missing, Regular, Directory, Fifo, Device, Other, NoAccess };

// Follows symbolic links, as opening the file would.
FileKind fileKindOf(const std::filesystem::path& path);

// Why a file of this kind is not read, as the end of a Bulgarian sentence ("това е папка");
// empty for a regular file.
std::string whyNotRead(FileKind kind);

}  // namespace zor
