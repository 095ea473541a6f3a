#include "ui/common/accessible_interfaces.h"

#include <QAccessibleWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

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

// A list to choose from, read with its choice ("Клас: 7а combo box"): a screen reader reads
// a closed box's choice as its text, which Qt's own interface does not give (it names the box
// by the choice, and the box's label is read in place of that name).
class ComboBoxAccessible : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    explicit ComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return choice();
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            box()->showPopup();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

    // The choice as a line of text that cannot be edited.
    QString text(int startOffset, int endOffset) const override {
        const QString shown = choice();
        if (endOffset < 0 || endOffset > shown.size()) endOffset = int(shown.size());
        startOffset = std::clamp(startOffset, 0, endOffset);
        return shown.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(choice().size()); }
    QString attributes(int, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}

  private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
    QString choice() const { return box()->currentText(); }
};

QAccessibleInterface* makeInterface(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (auto* box = qobject_cast<PictureBox*>(widget)) return new PictureAccessible(box);
    if (auto* field = qobject_cast<QLineEdit*>(widget)) return new LineEditAccessible(field);
    if (auto* box = qobject_cast<QComboBox*>(widget); box && !box->isEditable())
        return new ComboBoxAccessible(box);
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
