#include "ui/list_box.h"

#include "ui/run_time_errors.h"

namespace zor::ui {

ListBox::ListBox(StringList& list, QWidget* parent) : QListView(parent), model_(list) {
    setModel(&model_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { learnerSelected(); });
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

void ListBox::learnerSelected() {
    if (showing_ || model_.changing()) return;
    const QModelIndexList rows = selectionModel()->selectedRows();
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
