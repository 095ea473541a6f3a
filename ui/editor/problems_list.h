#pragma once

// The editor's list of the test's problems, docked under the table, and the check's state in
// the status bar. Enter on a problem goes to its place, which the window finds.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

#include "editing/draft_check.h"

class QDockWidget;
class QLabel;
class QListWidget;
class QMainWindow;

namespace zor::ui {

// A field of the editor as the messages name it: "Ред 3, картина", "Заглавие", ...
QString fieldText(const DraftPlace& place);
// A problem of the live check as the list shows it: its place, then the message.
QString problemText(const editing::DraftProblem& problem);

class ProblemsList {
  public:
    // Docks the list at the bottom of `window` and puts the state in its status bar;
    // `goTo` is called with the place of a problem the teacher activates.
    // `say` tells a screen reader of problems found or mended.
    ProblemsList(QMainWindow& window, std::function<void(const DraftPlace&)> goTo,
                 std::function<void(const QString&)> say);

    // The problems of the last check, and how many pairs the test has; with `tell`, the
    // problems that came or went since the last are told, but not yet those of the row
    // `editedRow`, whose cell is being typed in (a row just begun is empty).
    void show(const std::vector<editing::DraftProblem>& problems, qsizetype pairs, bool tell,
              int editedRow = -1);

    QListWidget* list() const { return list_; }

  private:
    void tellChanges(const QStringList& texts) const;

    QListWidget* list_ = nullptr;
    QDockWidget* dock_ = nullptr;
    QLabel* status_ = nullptr;
    std::vector<std::optional<DraftPlace>> places_;
    QStringList shown_;
    std::function<void(const QString&)> say_;
};

}  // namespace zor::ui
