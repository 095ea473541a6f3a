#pragma once

// Helpers for the results tests: a folder of one's own, a test of a teacher's, the test
// window's whole observable state, a sink that fails on demand, and a second program that
// holds an attempt's lock.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "content/path_text.h"
#include "content/zor_file.h"
#include "results/attempt_content.h"
#include "results/file_names.h"
#include "results/record_sink.h"
#include "test_window/zor.h"
#include "zor_test_support.h"

#ifdef _WIN32
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#else
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
extern char** environ;
#endif

namespace zor::support {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
  public:
    TemporaryFolder() {
        path_ = std::filesystem::temp_directory_path() / ("zor-results-" + hex64(randomBits()));
        std::filesystem::create_directories(path_);
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(path_, ignored);
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

inline std::vector<std::string> fileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(utf8OfPath(entry.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
}

inline std::string fileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Six capitals, one right expression without a partner, explanations and a picture.
inline constexpr const char* kCapitals =
    "Заглавие: Столици\n"
    "България = София\n"
    "Картина: s.png\n"
    "Гърция = Атина\n"
    "Обяснение: Атина е столица от 1834 година.\n"
    "Румъния = Букурещ\n"
    "Сърбия = Белград\n"
    "Обяснение: На Дунав.\n"
    "Австрия = Виена\n"
    "Картина: v.png\n"
    "Унгария = Будапеща\n"
    "= Прага\n";

inline ZorFileReading capitals() {
    ZorFileReading reading = readZorFile(kCapitals, "capitals");
    EXPECT_TRUE(reading.sound());
    return reading;
}

// Everything the window shows or a handler reads.
inline std::string observableState(const ZOR& zor) {
    std::string state;
    auto list = [&](const char* name, const StringList& l) {
        state += std::string(name) + "[" + std::to_string(l.listIndex()) + "]:";
        for (const std::string& row : l.rows())
            state += row + "|";
        state += "\n";
    };
    for (int i = 0; i < 3; ++i)
        list("Slowo", zor.Slowo(i));
    for (int i = 0; i < 7; ++i)
        list("dum_N", zor.dum_N(i));
    list("Nastroiki", zor.Nastroiki());
    state += "ndapis:" + zor.ndapis() + "\n";
    for (int i = 0; i < 4; ++i)
        state += "uprawl" + std::to_string(i) + ":" + std::to_string(zor.uprawl(i).enabled) + "\n";
    state += "prowerka:" + zor.prowerkaText(0) + "|" + zor.prowerkaText(1) + "\n";
    state += "indicator:" + std::to_string(zor.indicatorBack()) +
             std::to_string(zor.indicatorVisible()) + "\n";
    state += "current:" + std::to_string(zor.Tekusht_nomer()) +
             " preview:" + std::to_string(zor.previewPicture()) + "\n";
    return state;
}

// A results folder that fails while `failing` is set, with the error a full disk gives.
class FailingSink final : public RecordSink {
  public:
    explicit FailingSink(std::filesystem::path folder, bool* failing)
        : folder_(std::move(folder)), failing_(failing) {}

    WriteOutcome probe() override { return fail() ? broken() : folder_.probe(); }
    WriteOutcome create(const std::string& name, std::string_view bytes) override {
        return fail() ? broken() : folder_.create(name, bytes);
    }
    WriteOutcome replace(const std::string& name, std::string_view bytes) override {
        return fail() ? broken() : folder_.replace(name, bytes);
    }
    bool nameTaken() const override { return folder_.nameTaken(); }
    int failures = 0;

  private:
    bool fail() const { return *failing_; }
    WriteOutcome broken() {
        ++failures;
        return WriteOutcome::failed("Не може да се пише: дискът е пълен.");
    }
    FolderSink folder_;
    bool* failing_;
};

#ifdef _WIN32
// UTF-16 of UTF-8 text.
inline std::wstring wideOf(std::string_view text) {
    if (text.empty()) return {};
    const int size = static_cast<int>(text.size());
    std::wstring wide(MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), static_cast<int>(wide.size()));
    return wide;
}

// A command line that CommandLineToArgvW splits back into `arguments` (UTF-8).
inline std::wstring commandLineOf(const std::vector<std::string>& arguments) {
    std::wstring line;
    for (const std::string& argument : arguments) {
        if (!line.empty()) line += L' ';
        line += L'"';
        std::size_t backslashes = 0;
        for (const wchar_t c : wideOf(argument)) {
            if (c == L'\\') {
                ++backslashes;
                continue;
            }
            // Backslashes are doubled only before a quote.
            line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
            backslashes = 0;
            line += c;
        }
        line.append(2 * backslashes, L'\\');
        line += L'"';
    }
    return line;
}

// Starts a program; with pipes for its standard input and output when asked. Nothing on
// failure (an empty handle).
struct Started {
    HANDLE process = nullptr;
    DWORD id = 0;
    HANDLE input = nullptr;   // this side of its standard input
    HANDLE output = nullptr;  // this side of its standard output
};
inline Started startProgram(const std::vector<std::string>& arguments, bool piped) {
    Started started;
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE childInput = nullptr;
    HANDLE childOutput = nullptr;
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    if (piped) {
        if (!CreatePipe(&childInput, &started.input, &inherit, 0)) return {};
        if (!CreatePipe(&started.output, &childOutput, &inherit, 0)) {
            CloseHandle(childInput);
            CloseHandle(started.input);
            return {};
        }
        SetHandleInformation(started.input, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(started.output, HANDLE_FLAG_INHERIT, 0);
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = childInput;
        startup.hStdOutput = childOutput;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
    }
    std::wstring line = commandLineOf(arguments);
    PROCESS_INFORMATION process{};
    const bool ok = CreateProcessW(nullptr, line.data(), nullptr, nullptr, piped, 0, nullptr,
                                   nullptr, &startup, &process);
    if (piped) {
        CloseHandle(childInput);
        CloseHandle(childOutput);
    }
    if (!ok) {
        if (started.input) CloseHandle(started.input);
        if (started.output) CloseHandle(started.output);
        return {};
    }
    CloseHandle(process.hThread);
    started.process = process.hProcess;
    started.id = process.dwProcessId;
    return started;
}

// The program's exit code once it has ended; 99 when it could not be waited for.
inline DWORD waitForProgram(HANDLE process) {
    DWORD code = 99;
    if (WaitForSingleObject(process, 60000) == WAIT_OBJECT_0) GetExitCodeProcess(process, &code);
    CloseHandle(process);
    return code;
}

// Another program of the same user taking an attempt's lock (tests/attempt_lock_probe.cpp):
// its answer, and then it holds the lock until it is killed or ended.
class LockProbe {
  public:
    LockProbe(const std::string& probe, const std::filesystem::path& store, const std::string& id) {
        const std::u8string folder = store.u8string();
        started_ =
            startProgram({probe, std::string(folder.begin(), folder.end()), id}, /*piped=*/true);
        if (!started_.process) return;
        char c;
        DWORD got = 0;
        while (ReadFile(started_.output, &c, 1, &got, nullptr) && got == 1 && c != '\n') {
            if (c != '\r') answer_ += c;
        }
        CloseHandle(started_.output);
    }
    ~LockProbe() { kill(); }
    LockProbe(const LockProbe&) = delete;
    LockProbe& operator=(const LockProbe&) = delete;

    // "held", "held elsewhere" or "unavailable"; empty when the probe did not run.
    const std::string& answer() const { return answer_; }
    DWORD pid() const { return started_.id; }
    // TerminateProcess, as a crash: the program has no chance to let go of anything itself.
    void kill() {
        if (started_.process) {
            TerminateProcess(started_.process, 137);
            waitForProgram(started_.process);
            started_.process = nullptr;
        }
        closeInput();
    }
    // Ends as a program does when its window closes.
    void end() {
        closeInput();
        if (started_.process) waitForProgram(started_.process);
        started_.process = nullptr;
    }

  private:
    void closeInput() {
        if (started_.input) CloseHandle(started_.input);
        started_.input = nullptr;
    }
    Started started_;
    std::string answer_;
};
#else
// Another program of the same user taking an attempt's lock (tests/attempt_lock_probe.cpp):
// its answer, and then it holds the lock until it is killed or ended.
class LockProbe {
  public:
    LockProbe(const std::string& probe, const std::filesystem::path& store, const std::string& id) {
        int in[2];
        int out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const std::string folder = store.string();
        const char* argv[] = {probe.c_str(), folder.c_str(), id.c_str(), nullptr};
        if (posix_spawn(&pid_, probe.c_str(), &actions, nullptr, const_cast<char**>(argv),
                        environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        input_ = in[1];
        char c;
        while (::read(out[0], &c, 1) == 1 && c != '\n')
            answer_ += c;
        ::close(out[0]);
    }
    ~LockProbe() { kill(); }
    LockProbe(const LockProbe&) = delete;
    LockProbe& operator=(const LockProbe&) = delete;

    // "held", "held elsewhere" or "unavailable"; empty when the probe did not run.
    const std::string& answer() const { return answer_; }
    pid_t pid() const { return pid_; }
    // SIGKILL, as a crash: the program has no chance to let go of anything itself.
    void kill() {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        closeInput();
    }
    // Ends as a program does when its window closes.
    void end() {
        closeInput();
        if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    void closeInput() {
        if (input_ >= 0) ::close(input_);
        input_ = -1;
    }
    pid_t pid_ = -1;
    int input_ = -1;
    std::string answer_;
};
#endif

}  // namespace zor::support
