#include "launch/arguments.h"

#include <cstring>

#ifdef _WIN32
#include <windows.h>
// after windows.h
#include <shellapi.h>

#include "launch/console.h"
#endif

namespace zor::launch {

#ifdef _WIN32
std::vector<std::string> splitCommandLine(const wchar_t* commandLine) {
    std::vector<std::string> arguments;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(commandLine, &count);
    if (wide == nullptr) return arguments;
    for (int i = 0; i < count; ++i)
        arguments.push_back(toUtf8(wide[i]));
    LocalFree(wide);
    return arguments;
}
#endif

std::vector<std::string> programArguments(int argc, char** argv) {
#ifdef _WIN32
    std::vector<std::string> wide = splitCommandLine(GetCommandLineW());
    // The C runtime and the system split a few odd quotings differently; then argv's count
    // is the one the toolkit sees, and the wide list cannot be matched to it.
    if (static_cast<int>(wide.size()) == argc) return wide;
#endif
    return std::vector<std::string>(argv, argv + argc);
}

int toolkitArgumentCount(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) return i;
    }
    return argc;
}

}  // namespace zor::launch
