#pragma once

#include <string>
#include <vector>

namespace zor::launch {

// The program's arguments in UTF-8, its name first. On Windows they are taken from the wide
// command line, because argv holds them in the ANSI code page, which loses every letter
// outside it (a Cyrillic name on a Western system, a Chinese one on a Bulgarian system).
// Elsewhere argv as given.
std::vector<std::string> programArguments(int argc, char** argv);

// How many of argv's leading entries the toolkit may see: those before the first "--".
// The toolkit scans argv for its own options, so it would take a file named "-reverse"
// after "--" as one.
int toolkitArgumentCount(int argc, char** argv);

#ifdef _WIN32
// Splits a command line as Windows programs do (CommandLineToArgvW), in UTF-8.
std::vector<std::string> splitCommandLine(const wchar_t* commandLine);
#endif

}  // namespace zor::launch
