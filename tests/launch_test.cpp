// What the program takes from the operating system at launch: the arguments the toolkit may
// see, and on Windows the wide command line and the parent's console.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "launch/arguments.h"
#include "launch/console.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using zor::launch::toolkitArgumentCount;

struct ToolkitCase {
    const char* name;
    std::vector<std::string> arguments;
    int seen;  // by the toolkit, the program's name included
};

TEST(Launch, TheToolkitSeesNothingAfterTheFirstDoubleDash) {
    const ToolkitCase cases[] = {
        {"no separator", {"zor-test", "-platform", "offscreen", "f.zor"}, 4},
        {"separator hides a file named like an option",
         {"zor-test", "-platform", "offscreen", "--", "-reverse"},
         3},
        {"separator first", {"zor-test", "--", "-reverse"}, 1},
        {"only the first separator counts", {"zor-test", "a", "--", "--", "-b"}, 2},
        {"a longer option is no separator", {"zor-test", "---", "--check", "f"}, 4},
        {"name alone", {"zor-test"}, 1},
    };
    for (const ToolkitCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> storage = c.arguments;
        std::vector<char*> argv;
        for (std::string& argument : storage)
            argv.push_back(argument.data());
        EXPECT_EQ(toolkitArgumentCount(static_cast<int>(argv.size()), argv.data()), c.seen);
    }
}

#ifdef _WIN32

using zor::launch::splitCommandLine;

// A file name no ANSI code page holds whole: Cyrillic, CJK and a letter beyond the BMP.
constexpr char kWideName[] = "C:\\Тестове\\билки 試験 😀.zor";

TEST(WindowsLaunch, SplitsTheWideCommandLineAsTheSystemDoes) {
    struct Case {
        const char* name;
        const wchar_t* commandLine;
        std::vector<std::string> arguments;
    };
    const Case cases[] = {
        {"quoted name outside the code page",
         L"zor-test.exe \"C:\\Тестове\\билки 試験 😀.zor\"",
         {"zor-test.exe", kWideName}},
        {"option and separator",
         L"zor-test.exe --check -- -файл.zor",
         {"zor-test.exe", "--check", "--", "-файл.zor"}},
        {"backslashes before a quote",
         L"zor-test.exe \"a\\\\\" b\\\\c \\\"d",
         {"zor-test.exe", "a\\", "b\\\\c", "\"d"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(splitCommandLine(c.commandLine), c.arguments);
    }
}

// The probe beside this test: a windowed program like zor-test itself.
std::wstring probePath() {
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring path(self, length);
    return path.substr(0, path.find_last_of(L"\\/") + 1) + L"launch_probe.exe";
}

struct ProbeRun {
    DWORD exitCode = 99;
    std::string output;
};

// Runs the probe; with `capture` its standard output is a pipe read here, else it gets no
// standard handles at all, as a windowed program started from a console.
ProbeRun runProbe(const std::wstring& arguments, bool capture) {
    ProbeRun run;
    std::wstring commandLine = L"\"" + probePath() + L"\" " + arguments;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE readEnd = nullptr;
    HANDLE writeEnd = nullptr;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESTDHANDLES;
    if (capture) {
        if (!CreatePipe(&readEnd, &writeEnd, &inherit, 0)) return run;
        SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
        startup.hStdOutput = writeEnd;
        startup.hStdError = writeEnd;
    }
    PROCESS_INFORMATION process{};
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                        &startup, &process)) {
        run.output = "CreateProcessW failed: " + std::to_string(GetLastError());
        return run;
    }
    if (capture) {
        CloseHandle(writeEnd);
        char buffer[512];
        DWORD got = 0;
        while (ReadFile(readEnd, buffer, sizeof(buffer), &got, nullptr) && got > 0)
            run.output.append(buffer, got);
        CloseHandle(readEnd);
    }
    WaitForSingleObject(process.hProcess, 30000);
    GetExitCodeProcess(process.hProcess, &run.exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return run;
}

TEST(WindowsLaunch, AFileNameOutsideTheCodePageReachesTheProgramWhole) {
    const ProbeRun run = runProbe(L"arguments \"C:\\Тестове\\билки 試験 😀.zor\"", true);
    EXPECT_EQ(run.exitCode, 0u) << run.output;
    EXPECT_EQ(run.output, std::string(kWideName) + "\n");
}

// Started from a console without redirection, a windowed program's text must appear in
// that console, whatever its code page. Reads the console's screen back to see it.
TEST(WindowsLaunch, AWindowedProgramWritesToItsParentsConsole) {
    const auto openScreen = [] {
        return CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                           FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    };
    HANDLE screen = openScreen();
    if (screen == INVALID_HANDLE_VALUE && AllocConsole()) screen = openScreen();
    // Wine gives a program a console only on a terminal; tools/check-windows.sh runs this
    // test once more on one.
    if (screen == INVALID_HANDLE_VALUE) GTEST_SKIP() << "no console here to read back";
    const ProbeRun run = runProbe(L"console", false);
    EXPECT_EQ(run.exitCode, 1u) << "1: attached; 0: found no console; 2: had a stdout already";
    CONSOLE_SCREEN_BUFFER_INFO info{};
    ASSERT_TRUE(GetConsoleScreenBufferInfo(screen, &info));
    std::wstring text(static_cast<std::size_t>(info.dwSize.X) * info.dwSize.Y, L' ');
    DWORD read = 0;
    ASSERT_TRUE(ReadConsoleOutputCharacterW(screen, text.data(), static_cast<DWORD>(text.size()),
                                            COORD{0, 0}, &read));
    CloseHandle(screen);
    EXPECT_NE(text.find(L"Проверка: 世界"), std::wstring::npos);
}

#endif

}  // namespace
