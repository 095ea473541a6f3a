#include "ui/common/announcer.h"

#include <QAccessible>
#include <QTimer>

#include "ui/common/accessible_interfaces.h"

namespace zor::ui {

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

}  // namespace zor::ui
