#pragma once

// The files and folders a test file names (its pictures, its results folder): where they
// are, and how a folder chosen for a test is written in it. One set of rules for the
// learner's window, the check, the editor and its table.

#include <filesystem>
#include <string>
#include <string_view>

namespace zor {

// What `written` names in a test whose file is in `testFolder` (absolute): a path relative
// to that folder, or an absolute one; lexically normal, without a trailing separator. A
// name that starts with ':' is a file like any other. On Windows a name from the root
// ("\x") keeps the folder's drive or share; a share (\\server\share) is a full path.
std::filesystem::path pathNamedByTest(const std::filesystem::path& testFolder,
                                      std::string_view written);

// How a test in `testFolder` writes `chosen` (absolute): relative to the test's folder when
// inside it, so that the test and what it names move together (to a USB stick or the lab's
// share), with `/` between folders; otherwise absolute, in the system's separators. A test
// without a file yet (`testFolder` empty) writes it absolute.
std::string writtenPathFor(const std::filesystem::path& testFolder,
                           const std::filesystem::path& chosen);

// `folder` (absolute) as a person finds it: symbolic links resolved in the part that
// exists, the rest (a share mounted only in class may not be there yet) as it is named. A
// Windows share (\\server\share) is taken as named: its links are the server's.
std::filesystem::path resolvedFolder(const std::filesystem::path& folder);

// Whether `path` names a folder or file on a Windows share without a drive letter
// (\\server\share..., with either separator); never on other systems.
bool namesShare(const std::filesystem::path& path);

// `path` made absolute against the current folder, lexically normal, without a trailing
// separator. On Windows a share stays that share, as `\\server\share\...`, and `..` never
// climbs above it (as Windows has it): the standard library of MinGW-w64 takes the leading
// `\\` for the root of the current drive, so that neither std::filesystem::absolute nor
// lexically_normal() keeps the share.
std::filesystem::path absolutePath(const std::filesystem::path& path);

}  // namespace zor
