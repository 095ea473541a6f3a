#include "ui/common/status_line.h"

#include <QAccessible>

#include "ui/common/accessible_interfaces.h"

namespace zor::ui {

StatusLine::StatusLine(QWidget* window) : QWidget(window) {
    installAccessibleInterfaces();
    setObjectName(QStringLiteral("status"));
    setAccessibleRole(this, QAccessible::StatusBar);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 0, 0);
}

void StatusLine::setText(const QString& text) {
    text_ = text;
    if (isVisible()) tell();
}

// A screen reader that hears of a status while its window is hidden keeps it for hidden
// after the window shows, and says there is none: a change is told once it shows.
void StatusLine::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    tell();
}

void StatusLine::tell() {
    if (accessibleName() != text_) setAccessibleName(text_);
}

}  // namespace zor::ui
