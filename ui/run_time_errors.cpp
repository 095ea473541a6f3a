/*
 * Turns a RunTimeError thrown by the core into a user message and decides what follows. callCore
 * runs a handler and returns whether it finished without such an error. A caught error goes to the
 * reporter set with setRunTimeErrorReporter; when none is set, a critical box is shown and the
 * event loop is asked to end with status 2. After that, every later callCore returns false without
 * running its handler.
 */
#include "ui/run_time_errors.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace zor::ui {
namespace {

std::function<void(const RunTimeError&)>& reporter() {
    // A function-local static is built on first use, so setting the reporter does not depend on
    // the order in which statics are initialized.
    static std::function<void(const RunTimeError&)> instance;
    return instance;
}

// Set only on the path without a reporter, and never cleared. A reporter that is set never stops
// later handlers.
bool ending = false;

void showAndEnd(const RunTimeError& error) {
    QMessageBox::critical(nullptr, QStringLiteral("ZOR"), runTimeErrorMessage(error));
    // exit() only asks the event loop to stop, so control comes back here and callCore still
    // returns false.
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
    // The kind's sentence comes first, then the error's own text in parentheses.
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
