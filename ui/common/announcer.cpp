#include "ui/common/announcer.h"

#include <QAccessible>

#include "ui/common/accessible_interfaces.h"

namespace zor::ui {

Announcer::Announcer(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("announcer"));
    setAccessibleRole(this, QAccessible::Notification);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
    // Hidden until the first message: a notification shown with its window, still without a
    // name, is read as an empty "notification".
    hide();
    for (QTimer* timer : {&pause_, &longest_}) {
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, &Announcer::tell);
    }
    pause_.setInterval(kGatherMs);
    longest_.setInterval(kLongestWaitMs);
}

void Announcer::say(const QString& message) {
    if (message.isEmpty()) return;
    pending_.append(message);
    pause_.start();  // again from now: the pause comes after the last message
    if (!longest_.isActive()) longest_.start();
}

void Announcer::tellNow() {
    tell();
}

void Announcer::tell() {
    pause_.stop();
    longest_.stop();
    if (pending_.isEmpty()) return;
    const QString message = pending_.join(u' ');
    pending_.clear();
    // Screen readers speak a notification as it appears, by its name.
    setAccessibleName(message);
    if (isHidden()) {
        show();  // Qt tells the showing (once the window is shown, if it is not yet)
    } else {
        QAccessibleEvent shown(this, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
    Q_EMIT told(message);
}

}  // namespace zor::ui
