#pragma once

#include <QAbstractListModel>

#include "test_window/string_list.h"

namespace zor::ui {

// Shows one of the core's lists to a Qt view, row for row, in the core's own order.
class StringListModel : public QAbstractListModel, private StringListObserver {
    Q_OBJECT
  public:
    StringListModel(StringList& list, QObject* parent = nullptr);
    ~StringListModel() override;

    StringList& list() const { return list_; }
    // True while the core is inserting, removing or clearing rows.
    bool changing() const { return changing_; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;

  Q_SIGNALS:
    // The core selected a row (or -1), or rows moved under the selection.
    void coreSelectionChanged();

  private:
    void beforeInsert(int row) override;
    void afterInsert(int row) override;
    void beforeRemove(int row) override;
    void afterRemove(int row) override;
    void beforeReset() override;
    void afterReset() override;
    void rowChanged(int row) override;
    void selectionChanged(int row) override;

    StringList& list_;
    bool changing_ = false;
};

}  // namespace zor::ui
