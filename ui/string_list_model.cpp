/*
 * Adapts a core StringList to Qt's list model by registering as its observer. The list calls the
 * before and after hooks around each insert, remove and reset. The model wraps each of these in
 * the matching begin and end calls, so attached views stay in step. Selection changes are passed
 * on as a signal, not through the model.
 */
#include "ui/string_list_model.h"

#include "ui/units.h"

namespace zor::ui {

StringListModel::StringListModel(StringList& list, QObject* parent)
    : QAbstractListModel(parent), list_(&list) {
    list.setObserver(this);
}

StringListModel::~StringListModel() {
    detach();
}

void StringListModel::detach() {
    // Returns at once when already detached, so the destructor's call after an explicit detach
    // does nothing.
    if (!list_) return;
    // The reset tells views that the model is now empty, since rowCount and data give nothing
    // without a list.
    beginResetModel();
    list_->setObserver(nullptr);
    list_ = nullptr;
    endResetModel();
}

int StringListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() || !list_ ? 0 : list_->listCount();
}

QVariant StringListModel::data(const QModelIndex& index, int role) const {
    if (!list_ || !index.isValid() || role != Qt::DisplayRole) return {};
    return qs(list_->item(index.row()));
}

void StringListModel::beforeInsert(int row) {
    // Each insert and remove is reported for one row, so the range is always that single row.
    beginInsertRows({}, row, row);
}
void StringListModel::afterInsert(int) {
    endInsertRows();
}
void StringListModel::beforeRemove(int row) {
    beginRemoveRows({}, row, row);
}
void StringListModel::afterRemove(int) {
    endRemoveRows();
}
void StringListModel::beforeReset() {
    beginResetModel();
}
void StringListModel::afterReset() {
    endResetModel();
}
void StringListModel::rowChanged(int row) {
    const QModelIndex changed = index(row);
    Q_EMIT dataChanged(changed, changed);
}
void StringListModel::selectionChanged(int row) {
    Q_EMIT listSelectionChanged(row);
}

}  // namespace zor::ui
