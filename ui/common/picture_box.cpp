/*
 * Draws a picture, or a written reason why none can be shown, inside a sunken frame that takes the
 * keyboard focus. The setters store state and schedule a repaint. paintEvent places the picture by
 * pictureRect, so that rectangle always matches what is drawn. setProblem also raises a
 * DescriptionChanged accessibility event, but only when the text changes. A left release inside
 * the box, Space or Enter emits clicked().
 */
#include "ui/common/picture_box.h"

#include <QAccessible>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

namespace zor::ui {

PictureBox::PictureBox(QWidget* parent) : QFrame(parent) {
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    setLineWidth(2);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureBox::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void PictureBox::setProblem(const QString& problem) {
    if (problem == problem_) return;
    problem_ = problem;
    update();
    QAccessibleEvent changed(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&changed);
}

void PictureBox::setShowsWhole(bool whole) {
    showsWhole_ = whole;
    update();
}

QRect PictureBox::pictureRect() const {
    const QRect inside = contentsRect();
    const QSize natural = picture_.deviceIndependentSize().toSize();
    // Unscaled, the picture may be larger than inside; paintEvent's clip cuts off the excess.
    if (!showsWhole_) return QRect(inside.topLeft(), natural);
    QSize size = natural;
    // Scaled down only: a 400x300 picture in a 200x200 inside becomes 200x150, centred, while a
    // 100x50 one stays 100x50.
    if (size.width() > inside.width() || size.height() > inside.height()) {
        size.scale(inside.size(), Qt::KeepAspectRatio);
    }
    QRect place(QPoint(), size);
    place.moveCenter(inside.center());
    return place;
}

void PictureBox::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter painter(this);
    const QRect inside = contentsRect();
    painter.setClipRect(inside);
    if (!picture_.isNull()) {
        // Smoothing is needed only when whole, the one case that can scale.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, showsWhole_);
        painter.drawPixmap(pictureRect(), picture_);
    } else if (!problem_.isEmpty()) {
        // In the font's size where it fits, else smaller: the preview is a small box.
        const QRect room = inside.adjusted(4, 4, -4, -4);
        const int flags = Qt::AlignCenter | Qt::TextWordWrap;
        QFont font = painter.font();
        // Shrinks one point at a time until the wrapped text fits; from 9 points it stops at 6 at
        // the latest, and text still too large is clipped.
        while (font.pointSizeF() > 6 &&
               !room.contains(QFontMetrics(font).boundingRect(room, flags, problem_))) {
            font.setPointSizeF(font.pointSizeF() - 1);
        }
        painter.setFont(font);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(room, flags, problem_);
    }
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        // Shortened by one pixel because a one-pixel pen's rectangle spans width plus one.
        painter.drawRect(inside.adjusted(0, 0, -1, -1));
    }
}

void PictureBox::mouseReleaseEvent(QMouseEvent* event) {
    // Checked on release, so pressing and then dragging off the box cancels the click.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        Q_EMIT clicked();
    }
}

void PictureBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Space:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            Q_EMIT clicked();
            return;
        default:
            QFrame::keyPressEvent(event);
    }
}

}  // namespace zor::ui
