#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <cstdio>
#include <cstdlib>

#include "test_window/zor.h"
#include "ui/command_line.h"
#include "ui/zor_file_loader.h"
#include "ui/zor_window_view.h"

namespace {

using zor::ui::CommandLine;

void print(std::FILE* to, const QString& text) {
    std::fputs(text.toUtf8().constData(), to);
}

// Without a display Qt would end with a toolkit trace; say plainly what to do instead.
// Only Linux desktops announce their display through the environment.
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

// --check: the file's problems on standard output, no window.
int checkTestFile(int argc, char** argv, const QString& file) {
    QCoreApplication app(argc, argv);  // the image readers are plugins of the application
    const auto test = zor::ui::loadZorFile(file, QSize());
    for (const QString& problem : test->problems)
        print(stdout, problem + QLatin1Char('\n'));
    return test->sound() ? 0 : zor::ui::kExitBadTestFile;
}

// A test file that breaks a rule never starts: its problems go to a dialog and the terminal.
void reportBadTestFile(const QString& file, const QStringList& problems) {
    for (const QString& problem : problems)
        print(stderr, problem + QLatin1Char('\n'));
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
    print(stderr, QStringLiteral("zor-test: %1\n\n").arg(error) + zor::ui::usageText());
    return zor::ui::kExitWrongCommandLine;
}

int main(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine early = zor::ui::parseCommandLine(arguments);
    switch (early.action) {
        case CommandLine::Action::Help:
            print(stdout, zor::ui::usageText());
            return 0;
        case CommandLine::Action::Version:
            print(stdout, zor::ui::versionText());
            return 0;
        case CommandLine::Action::Check:
            return checkTestFile(argc, argv, early.file);
        case CommandLine::Action::Wrong:
            // Qt's own options start with one dash; they are taken out below.
            if (arguments.front().startsWith(QLatin1String("--")))
                return wrongCommandLine(early.error);
            break;
        default:
            break;
    }
    if (!hasDisplay()) {
        std::fputs(
            "zor-test: no display found (DISPLAY and WAYLAND_DISPLAY are not set).\n"
            "Start it from a desktop session, or on a machine without one under a virtual\n"
            "display:  xvfb-run -a zor-test\n",
            stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zor-test"));

    // Qt has now taken its own options (-platform, -style, ...) out of the arguments.
    const CommandLine command = zor::ui::parseCommandLine(QCoreApplication::arguments().mid(1));
    if (command.action == CommandLine::Action::Wrong) return wrongCommandLine(command.error);
    if (command.action == CommandLine::Action::RunFile) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const auto test = zor::ui::loadZorFile(
            command.file, screen ? screen->availableGeometry().size() : QSize());
        if (!test->sound()) {
            reportBadTestFile(command.file, test->problems);
            return zor::ui::kExitBadTestFile;
        }
        test->pictureFiles.setPixelRatio(app.devicePixelRatio());
        zor::ZOR core(test->content, test->pictures);
        return runTest(app, core, test->pictureFiles);
    }
    zor::ZOR core;
    return runTest(app, core, zor::ui::builtInPictures());
}
