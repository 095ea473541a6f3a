#pragma once
// Paths and UTF-8 text, both ways. Every text of the program is UTF-8; a path built from a
// plain std::string would be read in the system's narrow encoding, which on Windows is its
// ANSI code page and garbles a Cyrillic name.

#include <filesystem>
#include <string>
#include <string_view>

namespace zor {

// The path that UTF-8 text names.
std::filesystem::path pathOfUtf8(std::string_view utf8);
// A path as UTF-8 text, for messages, records and tests.
std::string utf8OfPath(const std::filesystem::path& path);

}  // namespace zor
