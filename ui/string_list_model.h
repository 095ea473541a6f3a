#pragma once

#include <QAbstractListModel>

#include "test_window/string_list.h"

namespace zor::ui {

// Shows one of the core's string lists in a Qt item view, row for row. The rows and the
// selection are the core's; the model follows them and never changes them itself.
class StringListModel : public QAbstractListModel, public StringListObserver {
    Q_OBJECT
  public:
    explicit StringListModel(StringList& list, QObject* parent = nullptr);
    ~StringListModel() override;

    StringList& list() const { return *list_; }
    // Stops following the list (before the list goes away).
    void detach();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

    void beforeInsert(int row) override;
    void afterInsert(int row) override;
    void beforeRemove(int row) override;
    void afterRemove(int row) override;
    void beforeReset() override;
    void afterReset() override;
    void rowChanged(int row) override;
    void selectionChanged(int row) override;

  Q_SIGNALS:
    // The core selected a row (-1 for none); the view shows it without calling back.
    void listSelectionChanged(int row);

  private:
    StringList* list_;
};

}  // namespace zor::ui
