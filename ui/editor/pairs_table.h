#pragma once

// The editor's table of pairs as a teacher types into it: Enter and Tab as in a sheet
// (editing/table_typing.h), a number column wide enough for the last row, and a short
// how-to for a test that has no pairs yet.

#include <QLabel>
#include <QObject>
#include <QPersistentModelIndex>
#include <functional>

class QAbstractItemModel;
class QKeyEvent;
class QTableView;

namespace zor::ui {

class PairsTyping : public QObject {
    Q_OBJECT
  public:
    // `table` shows a PairsModel, its delegate set; `addRow` adds an empty row after the
    // current one and opens the editor of its first cell, as "Добави ред" does. A row that
    // Enter or Tab added goes again when the keys leave it with nothing typed in it
    // (Escape, Enter in its empty cell, Shift+Tab back to the row above), so that typing
    // never leaves an empty row at the end. `say` tells a screen reader the cell where Tab
    // or Enter goes on to, whose editor it would not read.
    PairsTyping(QTableView* table, std::function<void()> addRow,
                std::function<void(const QString&)> say);

    // A key pressed in the editor of a cell: true when it was taken (the edit committed
    // and the cursor moved on, a row added where the table ended).
    bool editorKey(QWidget* editor, const QKeyEvent& key);

    // The row that Enter or Tab added, when it is still the last and empty and no longer
    // edited: taken away. Called by the keys, and before the test is saved or tried, so that
    // an empty row begun by Enter is never part of it.
    void takeBackEmptyRow();

  protected:
    // Enter on the table itself (no cell edited).
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void addRow();

    QTableView* table_;
    std::function<void()> addRow_;
    std::function<void(const QString&)> say_;
    QPersistentModelIndex added_;
};

// The width of the number column: the largest row number in the table's font and locale
// (a Bulgarian "16 383" has a space in it) with the cell's margins.
int numberColumnWidth(const QTableView& table, int largest);

// The how-to of an empty test, above its table; it hides itself once the table has a pair.
class PairsHowTo : public QLabel {
    Q_OBJECT
  public:
    PairsHowTo(QAbstractItemModel* pairs, QWidget* parent);

  private:
    void showOrHide();

    QAbstractItemModel* pairs_;
};

}  // namespace zor::ui
