#pragma once

#include <QString>
#include <QStringList>

namespace zor::ui {

// What the program was asked to do:
//   zor-test                 the built-in test
//   zor-test FILE            the test in FILE
//   zor-test --check FILE    check FILE without a display
//   zor-test --help | --version
struct CommandLine {
    enum class Action { RunBuiltIn, RunFile, Check, Help, Version, Wrong };
    Action action = Action::RunBuiltIn;
    QString file;
    QString error;  // for Wrong
};

// `arguments` without the program's name.
CommandLine parseCommandLine(const QStringList& arguments);

QString usageText();
QString versionText();

// Exit statuses besides 0.
constexpr int kExitBadTestFile = 1;
constexpr int kExitRunTimeError = 2;
constexpr int kExitWrongCommandLine = 64;

}  // namespace zor::ui
