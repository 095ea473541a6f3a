#pragma once

#include <QListView>

#include "test_window/string_list.h"
#include "ui/common/string_list_model.h"

namespace zor::ui {

// A list box over one of the core's lists. Whatever selects a row (a click, the keyboard,
// an assistive technology) selects it in the core, which runs the list's handler; the
// view then shows the core's selection. The learner cannot clear the selection.
class ListBox : public QListView {
    Q_OBJECT
  public:
    ListBox(StringList& list, QWidget* parent = nullptr);

    StringList& list() const { return model_.list(); }

  Q_SIGNALS:
    // The learner clicked the row that was already selected, or pressed Space or Enter on it:
    // no selection changes, so the list's handler does not run.
    void selectedRowClicked();
    // The list got the keyboard focus with no row selected, which nothing on screen tells
    // a screen reader's user.
    void focusedWithoutSelection();

  protected:
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void learnerSelected(const QItemSelection& selected);
    bool isSelectedRow(const QModelIndex& index) const;
    // again: the row is told after the list, for a key that found it already there.
    void tellFocusedRow(bool again = false);
    void showCoreSelection();

    StringListModel model_;
    bool showing_ = false;  // true while the view follows the core: no echo to the core
};

}  // namespace zor::ui
