#include "ui/common/program_identity.h"

#include <QString>
#include <QStringView>
#include <array>

namespace zor::ui {
namespace {

// The beginnings of the notes dropped: a console or container session has no runtime
// folder (Qt makes its own); Windows may refuse Qt's choice of how the program follows a
// monitor's scale (Wine always does, a started program's console shows it); nothing the
// user could do about either would change the test or the files written.
constexpr std::array<QStringView, 3> kQuietNotes = {
    u"QStandardPaths: XDG_RUNTIME_DIR not set",
    u"QStandardPaths: runtime directory",
    u"SetProcessDpiAwarenessContext(",
};

QtMessageHandler previousHandler = nullptr;

void filterNote(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type == QtWarningMsg || type == QtInfoMsg || type == QtDebugMsg) {
        for (QStringView note : kQuietNotes)
            if (message.startsWith(note)) return;
    }
    previousHandler(type, context, message);
}

}  // namespace

QIcon programIcon() {
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/test-window-32.png"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/test-window-16.png"), QSize(16, 16));
    return icon;
}

void quietenToolkitNotes() {
    if (previousHandler != nullptr) return;
    previousHandler = qInstallMessageHandler(filterNote);
}

}  // namespace zor::ui
