#pragma once

// The editor's table of pairs and the commands on its rows: adding, removing, moving and
// pasting rows, and choosing, describing or removing a row's picture. Every change goes
// through the model (PairsModel) into the draft as one undoable step; the window keeps the
// commands' states up to date when told.

#include <QString>
#include <functional>

#include "content/draft_model.h"
#include "ui/editor/editor_dialogs.h"

class QMainWindow;
class QModelIndex;
class QTableView;
class QWidget;

namespace zor::ui {

class CellDelegate;
class PairsModel;
class PairsTyping;

class EditorTable {
  public:
    struct Calls {
        std::function<void()> typed;        // a cell's editor changed its text
        std::function<void()> commit;       // what is typed goes into the test
        std::function<void()> rowsChanged;  // rows removed: the commands follow
        std::function<const TestDraft&()> draft;
        std::function<QString()> testFile;        // where the test is saved; empty: not yet
        std::function<void(const QString&)> say;  // to a screen reader
    };

    // Creates the table in `central`, over `model`; its signals reach `window`, and its
    // questions are asked with `dialogs`, which both outlive it.
    EditorTable(QMainWindow& window, QWidget* central, PairsModel* model,
                const EditorDialogs& dialogs, Calls calls);

    QTableView* view() const { return view_; }
    // The row of the current cell, or -1.
    int currentRow() const;
    // The row of the cell being edited, or -1.
    int editedRow() const;
    // The text in an open cell editor differs from its cell's.
    bool editorDiffers() const;
    // The open cell editor's text goes into its cell, as leaving the cell does.
    void finishCellEdit();
    // A row Enter began and left empty is taken back.
    void takeBackEmptyRow();
    // The window goes: the cells' editors tell it nothing any more, and the model is let go.
    void release();
    // The cell (row, column) made current, shown and focused.
    void goTo(int row, int column);
    // After the rows were reloaded (undo, redo): the cell that was current, where the rows
    // still reach.
    void keepCurrent(const QModelIndex& before);

    void addRow();
    void removeRows();
    void moveRow(int by);
    void paste();
    void choosePicture();
    void takePicture(int row, const QString& file);
    void removePicture();
    void describePicture();

  private:
    void setUpView();
    // After a dialog about `row`'s picture: the focus back on its picture cell, read to a
    // screen reader once the window is active again.
    void backToPicture(int row);

    QMainWindow& window_;
    PairsModel* model_;
    const EditorDialogs& dialogs_;
    Calls calls_;
    QTableView* view_ = nullptr;
    CellDelegate* cells_ = nullptr;
    PairsTyping* typing_ = nullptr;
};

}  // namespace zor::ui
