/*
 * Turns a RunTimeError thrown by a core handler into the end of the program. callCore runs the
 * handler and, on that error, either passes it to the reporter installed by
 * setRunTimeErrorReporter or shows runTimeErrorMessage's text and exits with status 2. After the
 * first unreported error, the ending flag makes every later callCore return false without running
 * its handler.
 */
#include "ui/common/run_time_errors.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <cstdio>

namespace zor::ui {
namespace {

std::function<void(const RunTimeError&)>& reporter() {
    // A function-local static, so the reporter is built on first use rather than at an unknown
    // point during static initialisation.
    static std::function<void(const RunTimeError&)> instance;
    return instance;
}

bool ending = false;

// A platform that shows nothing to anyone, like the widget tests' offscreen one: a modal
// dialog there would wait for ever, so the message goes to the error output instead.
bool nobodySees() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

void showAndEnd(const RunTimeError& error) {
    if (nobodySees()) {
        std::fputs((runTimeErrorMessage(error) + QLatin1Char('\n')).toUtf8().constData(), stderr);
    } else {
        QMessageBox::critical(nullptr, QStringLiteral("ZOR"), runTimeErrorMessage(error));
    }
    // exit only asks the running event loop to return 2. Control comes back here, and callCore
    // then returns false.
    QCoreApplication::exit(2);
}

}  // namespace

QString runTimeErrorMessage(const RunTimeError& error) {
    QString what;
    switch (error.kind()) {
        case RunTimeError::Kind::Overflow:
            what = QStringLiteral("Препълване: числото е извън допустимия обхват.");
            break;
        case RunTimeError::Kind::InvalidIndex:
            what = QStringLiteral("Невалиден номер на ред в списък.");
            break;
        case RunTimeError::Kind::TypeMismatch:
            what = QStringLiteral("Несъответствие на типа: текстът не е число.");
            break;
    }
    return QStringLiteral(
               "Грешка по време на изпълнение.\n%1\n(%2)\n\nПрограмата ще бъде затворена.")
        .arg(what, QString::fromStdString(error.what()));
}

bool callCore(const std::function<void()>& handler) {
    if (ending) return false;
    try {
        handler();
        return true;
    } catch (const RunTimeError& error) {
        if (reporter()) {
            reporter()(error);
        } else {
            // This is set before the dialog opens because QMessageBox::critical runs its own event
            // loop. A handler reached through callCore while the dialog is up then returns false
            // instead of running.
            ending = true;
            showAndEnd(error);
        }
        return false;
    }
}

void setRunTimeErrorReporter(std::function<void(const RunTimeError&)> newReporter) {
    reporter() = std::move(newReporter);
}

}  // namespace zor::ui
