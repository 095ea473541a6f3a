#include "ui/common/item_focus.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QKeyEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QTimer>

namespace zor::ui {
namespace {

constexpr int kRereadDelayMs = 150;

bool movesCurrent(int key) {
    switch (key) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Home:
        case Qt::Key_End:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            return true;
        default:
            return false;
    }
}

class CurrentItemTeller : public QObject {
  public:
    explicit CurrentItemTeller(QAbstractItemView* view) : QObject(view), view_(view) {
        view->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != view_) return false;
        if (event->type() == QEvent::FocusIn) {
            // After the view's own focus, which Qt tells once this handler is over and
            // which would cover the item; a moment later, as a screen reader passes over a
            // focus followed at once by another.
            // Qt makes the first entry current only the first time: a list filled again
            // (the editor's problems after each check) would have none.
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            QAbstractItemModel* model = view_->model();
            if (!view_->currentIndex().isValid() && reason != Qt::MouseFocusReason && model &&
                model->rowCount(view_->rootIndex()) > 0 && view_->selectionModel()) {
                view_->selectionModel()->setCurrentIndex(model->index(0, 0, view_->rootIndex()),
                                                         QItemSelectionModel::NoUpdate);
            }
            QTimer::singleShot(kRereadDelayMs, this, [view = view_] {
                if (view) tellCurrentItem(view);
            });
        } else if (event->type() == QEvent::KeyPress &&
                   movesCurrent(static_cast<QKeyEvent*>(event)->key())) {
            // Qt tells a move of the current item; a key that leaves it where it was is
            // told here, once the view has handled it.
            const QPersistentModelIndex before = view_->currentIndex();
            QMetaObject::invokeMethod(
                this,
                [view = view_, before] {
                    if (view && before.isValid() && view->currentIndex() == before)
                        tellCurrentItem(view, true);
                },
                Qt::QueuedConnection);
        }
        return false;
    }

  private:
    QPointer<QAbstractItemView> view_;
};

}  // namespace

void tellCurrentItem(QAbstractItemView* view, bool again) {
    // (An open cell editor has the focus, not the view.)
    if (!QAccessible::isActive() || !view->hasFocus()) return;
    const QModelIndex current = view->currentIndex();
    if (!current.isValid()) return;
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* table = access ? access->tableInterface() : nullptr;
    if (!table) return;
    QAccessibleInterface* cell = table->cellAt(current.row(), current.column());
    const int child = cell ? access->indexOfChild(cell) : -1;
    if (child < 0) return;
    if (again) {
        // A screen reader reads no focus again on the item it is already at, and passes
        // over a focus followed at once by another: the view first, the item a moment
        // later, as when the view takes the focus.
        QAccessibleEvent onView(view, QAccessible::Focus);
        QAccessible::updateAccessibility(&onView);
        QTimer::singleShot(kRereadDelayMs, view, [view] { tellCurrentItem(view); });
        return;
    }
    QAccessibleEvent focus(view, QAccessible::Focus);
    focus.setChild(child);
    QAccessible::updateAccessibility(&focus);
}

void tellCurrentItemOnFocus(QAbstractItemView* view) {
    new CurrentItemTeller(view);
}

}  // namespace zor::ui
