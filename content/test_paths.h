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
// name that starts with ':' is a file like any other.
std::filesystem::path pathNamedByTest(const std::filesystem::path& testFolder,
                                      std::string_view written);

// How a test in `testFolder` writes `chosen` (absolute): relative to the test's folder when
// inside it, so that the test and what it names move together (to a USB stick or the lab's
// share), with `/` between folders; otherwise absolute, in the system's separators. A test
// without a file yet (`testFolder` empty) writes it absolute.
std::string writtenPathFor(const std::filesystem::path& testFolder,
                           const std::filesystem::path& chosen);

// `folder` (absolute) as a person finds it: symbolic links resolved in the part that
// exists, the rest (a share mounted only in class may not be there yet) as it is named.
std::filesystem::path resolvedFolder(const std::filesystem::path& folder);

}  // namespace zor
