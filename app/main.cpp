#include <QApplication>
#include <QFont>
#include <QMessageBox>
#include <QScreen>
#include <cstdlib>
#include <string>

#include "launch/arguments.h"
#include "launch/console.h"
#include "test_window/zor.h"
#include "ui/commands/command_line.h"
#include "ui/commands/import_command.h"
#include "ui/commands/print_command.h"
#include "ui/commands/web_export.h"
#include "ui/common/program_identity.h"
#include "ui/common/toolkit_translation.h"
#include "ui/common/zor_file_loader.h"
#include "ui/editor/editor_window.h"
#include "ui/learner_window/results_flow.h"
#include "ui/learner_window/zor_window_view.h"
#include "ui/results_window/results_window.h"
#include "ui/results_window/workbook_saving.h"

namespace {

using zor::ui::CommandLine;

using zor::launch::Stream;

void print(Stream to, const QString& text) {
    zor::launch::writeText(to, text.toStdString());
}

// Without a display Qt would end with a toolkit trace; say plainly what to do instead.
// Only Linux desktops announce their display through the environment (-platform and
// -display on the command line are asked about before).
bool hasDisplay() {
#if defined(Q_OS_LINUX) && !defined(Q_OS_ANDROID)
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM");
#else
    return true;
#endif
}

// --check: the file's problems on standard output, no window. A sound test that keeps
// results names the folder they go to, on a line without a line number ("FILE: ..."), so a
// script tells it from a problem ("FILE:LINE: ...").
int checkTestFile(int argc, char** argv, const QString& file) {
    QCoreApplication app(argc, argv);         // the image readers are plugins of the application
    zor::ui::installToolkitTranslation(app);  // Qt's file errors are part of the messages
    const auto test = zor::ui::loadZorFile(file, QSize());
    for (const QString& problem : test->problems)
        print(Stream::Output, problem + QLatin1Char('\n'));
    if (test->sound() && test->results) {
        print(Stream::Output, QStringLiteral("%1: резултатите се записват в „%2“\n")
                                  .arg(file, zor::ui::resultsPlace(*test).resolved));
    }
    return test->sound() ? 0 : zor::ui::kExitBadTestFile;
}

// A test file that breaks a rule never starts: its problems go to a dialog and the terminal.
void reportBadTestFile(const QString& file, const QStringList& problems) {
    for (const QString& problem : problems)
        print(Stream::Error, problem + QLatin1Char('\n'));
    constexpr int kShown = 15;
    QString shown = problems.mid(0, kShown).join(QLatin1Char('\n'));
    if (problems.size() > kShown) {
        shown += QStringLiteral("\n… и още %1").arg(problems.size() - kShown);
    }
    QMessageBox box(QMessageBox::Critical, QStringLiteral("zor-test"),
                    QStringLiteral("Тестът от файла „%1“ не може да започне:").arg(file));
    box.setInformativeText(shown);
    if (problems.size() > kShown) box.setDetailedText(problems.join(QLatin1Char('\n')));
    box.exec();
}

int runTest(QApplication& app, zor::ZOR& core, const zor::ui::PictureSource& pictures) {
    zor::ui::ZorWindowView window(core, pictures);
    if (!window.load()) return zor::ui::kExitRunTimeError;
    window.show();
    return app.exec();
}

}  // namespace

int wrongCommandLine(const QString& error) {
    print(Stream::Error, QStringLiteral("zor-test: %1\n\n").arg(error) + zor::ui::usageText());
    return zor::ui::kExitWrongCommandLine;
}

int main(int argc, char** argv) {
    // Before anything is printed: on Windows the program is windowed and has no console.
    zor::launch::attachParentConsole();
    zor::ui::quietenToolkitNotes();
    QStringList arguments;
    for (const std::string& argument : zor::launch::programArguments(argc, argv))
        arguments << QString::fromStdString(argument);
    if (!arguments.isEmpty()) arguments.removeFirst();
    const CommandLine command = zor::ui::parseCommandLine(arguments);
    // Qt sees nothing after "--": a file named "-reverse" stays a file.
    int toolkitArgc = zor::launch::toolkitArgumentCount(argc, argv);
    switch (command.action) {
        case CommandLine::Action::Help:
            print(Stream::Output, zor::ui::usageText());
            return 0;
        case CommandLine::Action::Version:
            print(Stream::Output, zor::ui::versionText());
            return 0;
        case CommandLine::Action::Wrong:
            return wrongCommandLine(command.error);
        case CommandLine::Action::Check:
            return checkTestFile(toolkitArgc, argv, command.file);
        case CommandLine::Action::Import: {
            const QCoreApplication app(toolkitArgc, argv);
            const zor::importing::SheetOptions sheet{command.heading, command.columns};
            return zor::ui::importTestFile({command.file, command.output, command.force,
                                            command.question, command.leftLanguage,
                                            command.rightLanguage, sheet});
        }
        case CommandLine::Action::Print: {
            // The pages need the fonts of a graphical application, never a display. Windows
            // always has its own platform, which opens no window either (and the package
            // carries no other).
#ifndef Q_OS_WIN
            if (!command.displayNamed) qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
            QGuiApplication app(toolkitArgc, argv);
            zor::ui::installToolkitTranslation(app);  // Qt's file errors are in the messages
            return zor::ui::printTestFile({command.file, command.output, command.variants});
        }
        case CommandLine::Action::ExportWeb: {
            QCoreApplication app(toolkitArgc, argv);  // the image readers are plugins
            zor::ui::installToolkitTranslation(app);
            return zor::ui::exportWebPage(command.file, command.output);
        }
        case CommandLine::Action::Results:
            if (!command.xlsx.isEmpty())
                return zor::ui::resultsToXlsx(command.file, command.xlsx, command.tests);
            // Without a display the teacher still gets the tables.
            if (!command.csv.isEmpty() || (!command.displayNamed && !hasDisplay()))
                return zor::ui::resultsToCsv(
                    command.file, command.csv.isEmpty() ? QStringLiteral("-") : command.csv,
                    command.tests);
            break;
        default:
            break;
    }
    if (!command.displayNamed && !hasDisplay()) {
        print(Stream::Error, zor::ui::noDisplayText());
        return zor::ui::kExitNoDisplay;
    }
    QApplication app(toolkitArgc, argv);
#ifdef Q_OS_WIN
    // Windows has "Times New Roman". Wine has only its host's fonts, and without a stand-in
    // of ours Qt takes a wider serif face: the metric-compatible Liberation Serif (where the
    // host has it) keeps the layout as designed, as fontconfig does on Linux.
    QFont::insertSubstitution(QStringLiteral("Times New Roman"),
                              QStringLiteral("Liberation Serif"));
#endif
    QApplication::setApplicationName(QStringLiteral("zor-test"));
    QApplication::setWindowIcon(zor::ui::programIcon());  // dialogs and every window
    zor::ui::installToolkitTranslation(app);
    // Whatever window opens, this user's records that wait for a results folder that was
    // away are delivered beside it.
    const auto delivery = zor::ui::deliverWaitingRecords();

    if (command.action == CommandLine::Action::Results)
        return zor::ui::showResults(command.file, command.tests);
    if (command.action == CommandLine::Action::Edit) {
        zor::ui::EditorWindow editor;
        if (!command.file.isEmpty() && !editor.openFile(command.file))
            return zor::ui::kExitBadTestFile;
        editor.show();
        return app.exec();
    }
    if (command.action == CommandLine::Action::RunFile) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const auto test = zor::ui::loadZorFile(
            command.file, screen ? screen->availableGeometry().size() : QSize());
        if (!test->sound()) {
            reportBadTestFile(command.file, test->problems);
            return zor::ui::kExitBadTestFile;
        }
        test->pictureFiles.setPixelRatio(app.devicePixelRatio());
        if (test->results) return zor::ui::runTestWithResults(app, *test, delivery.get());
        zor::ZOR core(test->content, test->pictures);
        return runTest(app, core, test->pictureFiles);
    }
    zor::ZOR core;
    return runTest(app, core, zor::ui::builtInPictures());
}
