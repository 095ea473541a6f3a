/*
 * Builds the standard EditorDialogs, whose members are callables that show a Qt dialog and reduce
 * it to a plain value: a button index, a path, an item index, optional text, or nothing.
 * Cancelling maps to q.escape, an empty path, -1 or nullopt respectively. listed shortens long
 * problem lists for message boxes.
 */
#include "ui/editor/editor_dialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>
#include <vector>

namespace zor::ui {
namespace {

// How many problems a message box lists before "… и още N".
constexpr int kListedProblems = 10;

}  // namespace

// Keeps the first ten lines: 13 lines give ten, then "… и още 3".
QString listed(const QStringList& lines) {
    QString text = lines.mid(0, kListedProblems).join(QLatin1Char('\n'));
    if (lines.size() > kListedProblems)
        text += QStringLiteral("\n… и още %1").arg(lines.size() - kListedProblems);
    return text;
}

EditorDialogs EditorDialogs::standard() {
    EditorDialogs dialogs;
    dialogs.ask = [](QWidget* parent, const Question& q) {
        QMessageBox box(q.warning ? QMessageBox::Warning : QMessageBox::Question, q.title, q.text,
                        QMessageBox::NoButton, parent);
        box.setInformativeText(q.details);
        std::vector<QPushButton*> buttons;
        for (int i = 0; i < q.buttons.size(); ++i) {
            // The escape button takes RejectRole even when it is the first. Otherwise the first
            // button is AcceptRole and the rest are ActionRole.
            const auto role = i == q.escape ? QMessageBox::RejectRole
                              : i == 0      ? QMessageBox::AcceptRole
                                            : QMessageBox::ActionRole;
            buttons.push_back(box.addButton(q.buttons[i], role));
        }
        // A warning's default is the careful answer: Enter never saves over anything.
        if (q.warning && q.escape >= 0)
            box.setDefaultButton(buttons[static_cast<std::size_t>(q.escape)]);
        else if (!buttons.empty())
            box.setDefaultButton(buttons.front());
        // With a negative escape there is no escape button, and the box's own escape handling
        // applies.
        if (q.escape >= 0) box.setEscapeButton(buttons[static_cast<std::size_t>(q.escape)]);
        box.exec();
        const auto at = std::find(buttons.begin(), buttons.end(), box.clickedButton());
        // Closing the box without one of the listed buttons returns q.escape, which can be -1.
        return at == buttons.end() ? q.escape : static_cast<int>(at - buttons.begin());
    };
    dialogs.chooseFile = [](QWidget* parent, const QString& caption, const QString& filter,
                            bool save) {
        return save ? QFileDialog::getSaveFileName(parent, caption, {}, filter)
                    : QFileDialog::getOpenFileName(parent, caption, {}, filter);
    };
    dialogs.chooseFolder = [](QWidget* parent, const QString& caption, const QString& start) {
        return QFileDialog::getExistingDirectory(parent, caption, start);
    };
    dialogs.chooseItem = [](QWidget* parent, const QString& label, const QStringList& items) {
        bool ok = false;
        const QString item =
            QInputDialog::getItem(parent, QStringLiteral("zor-test"), label, items, 0, false, &ok);
        // The list is not editable, so an accepted answer is one of the items. Duplicate item
        // texts resolve to the first match, and cancelling gives -1.
        return ok ? static_cast<int>(items.indexOf(item)) : -1;
    };
    dialogs.enterText = [](QWidget* parent, const QString& title, const QString& label,
                           const QString& text) -> std::optional<QString> {
        bool ok = false;
        const QString entered =
            QInputDialog::getText(parent, title, label, QLineEdit::Normal, text, &ok);
        // nullopt tells a cancel apart from an empty text that was entered and accepted.
        if (!ok) return std::nullopt;
        return entered;
    };
    dialogs.tell = [](QWidget* parent, const QString& title, const QString& text,
                      const QString& details) {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
        box.setInformativeText(details);
        box.exec();
    };
    return dialogs;
}

}  // namespace zor::ui
