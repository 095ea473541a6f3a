#include "launch/console.h"

#include <cstdio>

#ifdef _WIN32
#include <windows.h>
#endif

namespace zor::launch {

#ifdef _WIN32
std::string toUtf8(std::wstring_view text) {
    if (text.empty()) return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(), size,
                        nullptr, nullptr);
    return utf8;
}

std::wstring toWide(std::string_view utf8) {
    if (utf8.empty()) return {};
    const int size =
        MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), wide.data(), size);
    return wide;
}

namespace {

DWORD standardHandle(Stream stream) {
    return stream == Stream::Output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE;
}

// A handle the program was given: a console, a file or a pipe.
bool usable(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
}

// The program's text goes through the system, not the C runtime: the runtime's streams of a
// windowed program are closed for good before main, and it would write UTF-8 to a console
// in the console's code page.
void reopenOnConsole(Stream stream) {
    const HANDLE console =
        CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (console != INVALID_HANDLE_VALUE) SetStdHandle(standardHandle(stream), console);
}

}  // namespace

bool attachParentConsole() {
    const bool output = usable(GetStdHandle(STD_OUTPUT_HANDLE));
    const bool error = usable(GetStdHandle(STD_ERROR_HANDLE));
    if (output && error) return true;
    // ERROR_ACCESS_DENIED: the program has a console already, only not as its streams.
    if (!AttachConsole(ATTACH_PARENT_PROCESS) && GetLastError() != ERROR_ACCESS_DENIED)
        return output;
    if (!output) reopenOnConsole(Stream::Output);
    if (!error) reopenOnConsole(Stream::Error);
    return usable(GetStdHandle(STD_OUTPUT_HANDLE));
}

void writeText(Stream stream, std::string_view utf8) {
    std::fflush(stream == Stream::Output ? stdout : stderr);  // keep the order with the runtime's
    const HANDLE handle = GetStdHandle(standardHandle(stream));
    if (!usable(handle) || utf8.empty()) return;
    DWORD mode = 0;
    DWORD written = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = toWide(utf8);
        WriteConsoleW(handle, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    } else {
        WriteFile(handle, utf8.data(), static_cast<DWORD>(utf8.size()), &written, nullptr);
    }
}
#else
bool attachParentConsole() {
    return true;
}

void writeText(Stream stream, std::string_view utf8) {
    std::FILE* to = stream == Stream::Output ? stdout : stderr;
    std::fwrite(utf8.data(), 1, utf8.size(), to);
    std::fflush(to);
}
#endif

}  // namespace zor::launch
