#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

#include "ui/common/exit_statuses.h"

namespace zor::ui {

// What the program was asked to do:
//   zor-test [--] [FILE]     the built-in test, or the test in FILE ("--" before a name
//                            that starts with a dash)
//   zor-test --check FILE    check FILE without a display
//   zor-test --import FILE [-o OUT.zor] [--force] [--question N] [--languages L,R]
//                     [--columns L,R] [--heading | --no-heading]
//                            make a test file of a sheet, a quiz or a vocabulary file
//   zor-test --results FOLDER [--test FILE]... [--csv FILE | --xlsx FILE]
//                            the results kept in FOLDER: a window, or CSV or a workbook
//                            without one
//   zor-test --export-web FILE -o PAGE
//                            the test in FILE as one web page
//   zor-test --edit [FILE]   the test editor, on FILE or on a new test
//   zor-test --print FILE [-o OUT.pdf] [--variants N]
//                            the test as a worksheet on paper (a PDF), without a display
//   zor-test --help | -h | --version
// Qt's documented options of every application (-platform NAME, -style NAME, -reverse, ...)
// may come before "--"; Qt takes them itself.
struct CommandLine {
    enum class Action {
        RunBuiltIn,
        RunFile,
        Check,
        Import,
        Results,
        Edit,
        Print,
        ExportWeb,
        Help,
        Version,
        Wrong
    };
    Action action = Action::RunBuiltIn;
    QString file;   // the test file, the file to check or to edit, or the results folder
    QString error;  // for Wrong, in Bulgarian
    bool displayNamed = false;  // -platform or -display tells Qt where the window goes
    // --import, --print and --export-web.
    QString output;
    // --import only.
    bool force = false;
    std::optional<int> question;
    int leftLanguage = 0;
    int rightLanguage = 1;
    std::optional<std::array<int, 2>> columns;  // a sheet's, counted from 1 (A is 1)
    std::optional<bool> heading;                // --heading or --no-heading
    // --results only.
    QString csv{};        // --csv FILE with --results ("-": standard output)
    QString xlsx{};       // --xlsx FILE with --results ("-": standard output)
    QStringList tests{};  // each --test FILE: a test file to check the records against
    // --print only.
    int variants = 1;
};

// All the arguments but the program's name, Qt's options and those after "--" included.
CommandLine parseCommandLine(const QStringList& arguments);

QString usageText();
QString versionText();
// Why a window cannot open, and what to do: Bulgarian, then English.
QString noDisplayText();

}  // namespace zor::ui
