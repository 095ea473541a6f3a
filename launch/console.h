#pragma once

#include <string>
#include <string_view>

namespace zor::launch {

// On Windows the program is a windowed (GUI-subsystem) executable: started from a console
// it has no standard output or error, so --help and --check would print nothing. When a
// stream has nowhere to go, this attaches the program to its parent's console, if there
// is one, and points the stream there. Streams redirected to a file or a pipe stay as
// they are. Nothing to do elsewhere. Returns whether standard output can be written.
bool attachParentConsole();

enum class Stream { Output, Error };

// Writes UTF-8 text. A Windows console gets it as UTF-16, so that Cyrillic shows whatever
// the console's code page; files and pipes get the UTF-8 bytes.
void writeText(Stream stream, std::string_view utf8);

#ifdef _WIN32
std::string toUtf8(std::wstring_view text);
std::wstring toWide(std::string_view utf8);
#endif

}  // namespace zor::launch
