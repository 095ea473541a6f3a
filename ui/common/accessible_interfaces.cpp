#include "ui/common/accessible_interfaces.h"

#include <QAccessibleWidget>
#include <QLabel>
#include <QLineEdit>

#include "ui/common/picture_box.h"
#include "ui/common/picture_window.h"
#include "ui/common/read_only_field.h"

namespace zor::ui {
namespace {

const char kRoleProperty[] = "zorAccessibleRole";

// A picture is an image to a screen reader, not Qt's generic frame. The preview can also be
// pressed, as a click or Space opens the picture window; the picture window's own picture
// does nothing when pressed.
class PictureAccessible : public QAccessibleWidget {
  public:
    explicit PictureAccessible(PictureBox* box) : QAccessibleWidget(box, QAccessible::Graphic) {}

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (pressable()) names.prepend(pressAction());
        return names;
    }
    // A picture that cannot be shown says why, as the box draws it in place of the picture.
    QString text(QAccessible::Text t) const override {
        const QString& problem = static_cast<PictureBox*>(widget())->problem();
        if (t == QAccessible::Description && !problem.isEmpty()) return problem;
        return QAccessibleWidget::text(t);
    }
    void doAction(const QString& action) override {
        if (action == pressAction() && pressable()) {
            Q_EMIT static_cast<PictureBox*>(widget())->clicked();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

  private:
    bool pressable() const {
        return widget()->isEnabled() && !qobject_cast<PictureWindowView*>(widget()->window());
    }
};

// A label with a role of its own (the status label) is still named by its text, as Qt
// names every label; QLabel::setText tells the change of name.
class LabelAccessible : public QAccessibleWidget {
  public:
    LabelAccessible(QLabel* label, QAccessible::Role role) : QAccessibleWidget(label, role) {}

    QString text(QAccessible::Text t) const override {
        const QString own = QAccessibleWidget::text(t);
        if (t != QAccessible::Name || !own.isEmpty()) return own;
        return static_cast<QLabel*>(widget())->text();
    }
};

QAccessibleInterface* makeInterface(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (auto* box = qobject_cast<PictureBox*>(widget)) return new PictureAccessible(box);
    if (auto* field = qobject_cast<QLineEdit*>(widget)) return new LineEditAccessible(field);
    const QVariant role = widget->property(kRoleProperty);
    if (!role.isValid()) return nullptr;
    const auto accessibleRole = QAccessible::Role(role.toInt());
    if (auto* label = qobject_cast<QLabel*>(widget))
        return new LabelAccessible(label, accessibleRole);
    return new QAccessibleWidget(widget, accessibleRole);
}

}  // namespace

void installAccessibleInterfaces() {
    static const bool installed = [] {
        QAccessible::installFactory(makeInterface);
        return true;
    }();
    (void)installed;
}

void setAccessibleRole(QWidget* widget, QAccessible::Role role) {
    // The results window opens with no other window that would have installed it.
    installAccessibleInterfaces();
    widget->setProperty(kRoleProperty, static_cast<int>(role));
}

void describeByToolTips(QWidget* root) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->toolTip().isEmpty() && widget->accessibleDescription().isEmpty())
            widget->setAccessibleDescription(widget->toolTip());
    }
}

}  // namespace zor::ui
