/*
 * Shows a StringList to Qt views. The constructor registers this model as the list's observer and
 * the destructor unregisters it. Each before hook sets changing_ and opens Qt's matching begin
 * call. Each after hook closes that call, clears changing_ and emits coreSelectionChanged.
 */
#include "ui/common/string_list_model.h"

#include "ui/common/units.h"

namespace zor::ui {

StringListModel::StringListModel(StringList& list, QObject* parent)
    : QAbstractListModel(parent), list_(list) {
    list_.setObserver(this);
}

StringListModel::~StringListModel() {
    list_.setObserver(nullptr);
}

int StringListModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has rows.
    return parent.isValid() ? 0 : list_.listCount();
}

QVariant StringListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    // The accessible text is the display text, so a screen reader reads the row as shown.
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return qs(list_.item(index.row()));
    return {};
}

void StringListModel::beforeInsert(int row) {
    changing_ = true;
    beginInsertRows(QModelIndex(), row, row);
}
void StringListModel::afterInsert(int) {
    endInsertRows();
    changing_ = false;
    Q_EMIT coreSelectionChanged();
}
void StringListModel::beforeRemove(int row) {
    changing_ = true;
    beginRemoveRows(QModelIndex(), row, row);
}
void StringListModel::afterRemove(int) {
    endRemoveRows();
    changing_ = false;
    Q_EMIT coreSelectionChanged();
}
void StringListModel::beforeReset() {
    changing_ = true;
    beginResetModel();
}
void StringListModel::afterReset() {
    endResetModel();
    changing_ = false;
    Q_EMIT coreSelectionChanged();
}
void StringListModel::rowChanged(int row) {
    Q_EMIT dataChanged(index(row), index(row));
}
void StringListModel::selectionChanged(int) {
    Q_EMIT coreSelectionChanged();
}

}  // namespace zor::ui
