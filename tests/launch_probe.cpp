// A windowed (GUI-subsystem) program that stands in for zor-test in the Windows launch
// tests: it has no console of its own, exactly like the program.
//   launch_probe arguments NAME  prints the NAME it received, in UTF-8
//   launch_probe console         attaches to the parent's console and writes to it;
//                                exits 1 when attached, 0 when there was none
#include <cstring>
#include <string>

#include "launch/arguments.h"
#include "launch/console.h"

#include <windows.h>

int main(int argc, char** argv) {
    const bool hadOutput = GetStdHandle(STD_OUTPUT_HANDLE) != nullptr;
    if (!zor::launch::attachParentConsole()) return hadOutput ? 3 : 0;
    const auto arguments = zor::launch::programArguments(argc, argv);
    if (arguments.size() == 3 && arguments[1] == "arguments") {
        zor::launch::writeText(zor::launch::Stream::Output, arguments[2] + "\n");
        return 0;
    }
    if (arguments.size() == 2 && arguments[1] == "console") {
        zor::launch::writeText(zor::launch::Stream::Output, "Проверка: 世界\n");
        return hadOutput ? 2 : 1;
    }
    return 4;
}
