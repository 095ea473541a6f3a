#include "ui/learner_window/colour_button.h"

#include <qdrawutil.h>
#include <QKeyEvent>
#include <QPainter>

namespace zor::ui {

ColourButton::ColourButton(const QString& caption, const QColor& face, QWidget* parent)
    : QPushButton(caption, parent), face_(face) {
    setAutoDefault(false);
}

void ColourButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QBrush fill(face_);
    const bool sunken = isDown() || isChecked();
    qDrawWinButton(&painter, rect(), palette(), sunken, &fill);

    QRect text = rect().adjusted(3, 3, -3, -3);
    if (sunken) text.translate(1, 1);
    painter.setFont(font());
    if (isEnabled()) {
        painter.setPen(palette().color(QPalette::Active, QPalette::ButtonText));
        painter.drawText(text, Qt::AlignCenter, this->text());
    } else {
        // Embossed: a light copy one pixel down and right, the grey caption on top.
        painter.setPen(palette().color(QPalette::Light));
        painter.drawText(text.translated(1, 1), Qt::AlignCenter, this->text());
        painter.setPen(palette().color(QPalette::Disabled, QPalette::ButtonText).darker(130));
        painter.drawText(text, Qt::AlignCenter, this->text());
    }
    if (hasFocus()) {
        // Drawn here rather than by the style, which may show the focus only after a Tab:
        // a learner always sees which button Space presses, on any face colour.
        painter.setPen(
            QPen(palette().color(QPalette::Active, QPalette::ButtonText), 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(rect().adjusted(4, 4, -5, -5));
    }
}

void ColourButton::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (!event->isAutoRepeat()) click();
        return;
    }
    QPushButton::keyPressEvent(event);
}

}  // namespace zor::ui
