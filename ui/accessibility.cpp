#include "ui/accessibility.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>
#include <QTimer>

#include "ui/picture_box.h"
#include "ui/picture_window.h"
#include "ui/units.h"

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

QAccessibleInterface* makeInterface(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget) return nullptr;
    if (auto* box = qobject_cast<PictureBox*>(widget)) return new PictureAccessible(box);
    const QVariant role = widget->property(kRoleProperty);
    if (role.isValid()) return new QAccessibleWidget(widget, QAccessible::Role(role.toInt()));
    return nullptr;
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
    widget->setProperty(kRoleProperty, static_cast<int>(role));
}

QString pictureName(const ContentSet& content, int q) {
    if (q < 1 || q > content.Danni[0].count()) return QStringLiteral("Картина: няма");
    return QStringLiteral("Картина: %1, %2")
        .arg(qs(content.Danni[0].item(q - 1)), qs(content.Danni[1].item(q - 1)));
}

Announcer::Announcer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("announcer"));
    setAccessibleRole(this, QAccessible::Notification);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
}

void Announcer::say(const QString& message) {
    if (message.isEmpty()) return;
    pending_.append(message);
    schedule();
}

void Announcer::sayFirst(const QString& message) {
    if (message.isEmpty()) return;
    pending_.prepend(message);
    schedule();
}

void Announcer::schedule() {
    if (scheduled_) return;
    scheduled_ = true;
    QTimer::singleShot(0, this, [this] { tell(); });
}

void Announcer::tell() {
    scheduled_ = false;
    if (pending_.isEmpty()) return;
    const QString message = pending_.join(u' ');
    pending_.clear();
    // Screen readers speak a notification as it appears, by its name.
    setAccessibleName(message);
    QAccessibleEvent shown(this, QAccessible::ObjectShow);
    QAccessible::updateAccessibility(&shown);
    Q_EMIT told(message);
}

void describeByToolTips(QWidget* root) {
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->toolTip().isEmpty() && widget->accessibleDescription().isEmpty())
            widget->setAccessibleDescription(widget->toolTip());
    }
}

void openMenuBarOnF10(QMenuBar* menuBar) {
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), menuBar->window());
    QObject::connect(f10, &QShortcut::activated, menuBar, [menuBar] {
        // The menu bar enters its keyboard mode on a lone Alt, which it recognises in its
        // window by the shortcut override of the press, then the release: F10 plays both.
        // (A key event of Alt itself reports the Alt modifier flipped: NoModifier reads
        // as Alt held, as on a real press.)
        QWidget* window = menuBar->window();
        QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
        press.ignore();
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
        QCoreApplication::sendEvent(window, &release);
    });
}

}  // namespace zor::ui
