#include "ui/common/list_box.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>

#include "ui/common/run_time_errors.h"

namespace zor::ui {

ListBox::ListBox(StringList& list, QWidget* parent) : QListView(parent), model_(list) {
    setModel(&model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) { learnerSelected(selected); });
    connect(&model_, &StringListModel::coreSelectionChanged, this, [this] { showCoreSelection(); });
    showCoreSelection();
}

QItemSelectionModel::SelectionFlags ListBox::selectionCommand(const QModelIndex& index,
                                                              const QEvent* event) const {
    // A click beside the rows, or a Ctrl+click on the selected row, would clear the
    // selection; a list box keeps its one selected row.
    if (!index.isValid()) return QItemSelectionModel::NoUpdate;
    const auto command = QListView::selectionCommand(index, event);
    if (command & (QItemSelectionModel::Deselect | QItemSelectionModel::Toggle)) {
        return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    }
    return command;
}

void ListBox::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    // QListView tells a screen reader that the new current row has the focus even when the
    // list has not: the core moves the rows of all three lists on every press, and the
    // reader would speak a row while the focus stays on the button. Only the focused list
    // tells it.
    if (hasFocus()) {
        QListView::currentChanged(current, previous);
    } else {
        QAbstractItemView::currentChanged(current, previous);
    }
}

void ListBox::focusInEvent(QFocusEvent* event) {
    QListView::focusInEvent(event);
    // A screen reader reads the focused row after the list: tell it the selected one, as
    // the view does when the current row moves, or that there is none. Queued, because the
    // list's own focus is told after this handler and would cover the row.
    QMetaObject::invokeMethod(
        this, [this] { tellFocusedRow(); }, Qt::QueuedConnection);
}

void ListBox::tellFocusedRow(bool again) {
    if (!hasFocus()) return;
    if (list().listIndex() < 0) {
        Q_EMIT focusedWithoutSelection();
        return;
    }
    const QModelIndex current = currentIndex();
    if (!QAccessible::isActive() || !isSelectedRow(current)) return;
    if (again) {
        // A screen reader reads no focus again on the row it is already at, and passes
        // over a focus followed at once by another: the list first, the row a moment
        // later, as when the list takes the focus.
        QAccessibleEvent onList(this, QAccessible::Focus);
        QAccessible::updateAccessibility(&onList);
        QTimer::singleShot(150, this, [this] { tellFocusedRow(); });
        return;
    }
    QAccessibleEvent focus(this, QAccessible::Focus);
    focus.setChild(current.row());  // one column, no hidden rows
    QAccessible::updateAccessibility(&focus);
}

void ListBox::mousePressEvent(QMouseEvent* event) {
    const bool again =
        event->button() == Qt::LeftButton && isSelectedRow(indexAt(event->position().toPoint()));
    QListView::mousePressEvent(event);
    if (again) Q_EMIT selectedRowClicked();
}

void ListBox::keyPressEvent(QKeyEvent* event) {
    const bool activates = event->key() == Qt::Key_Space || event->key() == Qt::Key_Return ||
                           event->key() == Qt::Key_Enter;
    if (activates && event->modifiers() == Qt::NoModifier && isSelectedRow(currentIndex())) {
        Q_EMIT selectedRowClicked();
        return;
    }
    const int before = list().listIndex();
    const QModelIndex current = currentIndex();
    QListView::keyPressEvent(event);
    // Space selects the current row without moving it, so Qt tells of no newly focused row:
    // tell it, or the selection is silent. So does an arrow, Home or End that finds the
    // row already there (a list of one row).
    const bool moves = event->key() == Qt::Key_Up || event->key() == Qt::Key_Down ||
                       event->key() == Qt::Key_Home || event->key() == Qt::Key_End ||
                       event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown;
    if (currentIndex() != current) return;
    if (list().listIndex() != before)
        tellFocusedRow();
    else if (moves)
        tellFocusedRow(true);
}

bool ListBox::isSelectedRow(const QModelIndex& index) const {
    return index.isValid() && index.row() == list().listIndex();
}

void ListBox::learnerSelected(const QItemSelection& selected) {
    if (showing_ || model_.changing()) return;
    // The newly selected row, not the first selected one: an assistive technology selects
    // a row by adding it to the selection.
    const QModelIndexList rows = selected.indexes();
    if (rows.isEmpty()) {
        showCoreSelection();  // nothing may clear it: show the core's row again
        return;
    }
    const int row = rows.first().row();
    if (row != list().listIndex()) callCore([&] { list().setListIndex(row); });
    showCoreSelection();
}

void ListBox::showCoreSelection() {
    if (showing_) return;
    showing_ = true;
    const int row = list().listIndex();
    const QModelIndexList selected = selectionModel()->selectedRows();
    const bool same =
        row < 0 ? selected.isEmpty() : selected.size() == 1 && selected.first().row() == row;
    if (!same) {
        if (row < 0) {
            selectionModel()->clearSelection();
        } else {
            const QModelIndex index = model_.index(row);
            selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
            scrollTo(index);
        }
    }
    showing_ = false;
}

}  // namespace zor::ui
