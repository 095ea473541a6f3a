#pragma once

// The questions the editor asks the teacher, and how a list of problems is shown in them.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;

namespace zor::ui {

// The questions the editor asks the teacher. The tests answer them without a dialog.
struct EditorDialogs {
    struct Question {
        QString title;
        QString text;
        QString details;  // informative text under it
        QStringList buttons;
        int escape = -1;  // the button Escape and the close box give
        bool warning = true;
    };
    // The index of the button pressed.
    std::function<int(QWidget*, const Question&)> ask;
    // A file to open (`save` false) or to save as; empty: cancelled.
    std::function<QString(QWidget*, const QString& caption, const QString& filter, bool save)>
        chooseFile;
    // One of `items`; -1: cancelled.
    std::function<int(QWidget*, const QString& label, const QStringList& items)> chooseItem;
    // A line of text, in a window titled `title`; nothing: cancelled.
    std::function<std::optional<QString>(QWidget*, const QString& title, const QString& label,
                                         const QString& text)>
        enterText;
    // A folder (starting at `start`); empty: cancelled.
    std::function<QString(QWidget*, const QString& caption, const QString& start)> chooseFolder;
    // A message that needs no answer.
    std::function<void(QWidget*, const QString& title, const QString& text, const QString& details)>
        tell;

    static EditorDialogs standard();
};

// The first lines of `lines` for a message box, then "… и още N".
QString listed(const QStringList& lines);

}  // namespace zor::ui
