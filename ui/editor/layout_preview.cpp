/*
 * Draws a test window's layout to scale: a frame for the window's width and, inside it, one bar
 * for each of the two lists at its position and width. setEntries stores the five twip values and
 * asks for a repaint. paintEvent scales everything so that the widest of the window and the two
 * lists' right ends fills the widget, and paints a list red when it runs past the window's right
 * edge.
 */
#include "ui/editor/layout_preview.h"

#include <QPainter>
#include <algorithm>

namespace zor::ui {

LayoutPreview::LayoutPreview(QWidget* parent) : QWidget(parent) {
    setMinimumSize(160, 70);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setAccessibleName(QStringLiteral("Преглед на подредбата"));
    setAccessibleDescription(QStringLiteral("Ширината на прозореца и местата на двата списъка"));
}

void LayoutPreview::setEntries(const std::array<int, 5>& twips) {
    twips_ = twips;
    update();
}

QSize LayoutPreview::sizeHint() const {
    return {320, 80};
}

void LayoutPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const int window = twips_[0];
    // The floor of 1 keeps the scale finite when every entry is zero; with the built-in values the
    // window (11250) is widest, ahead of 3360+5575=8935.
    const int widest = std::max({window, twips_[1] + twips_[2], twips_[3] + twips_[4], 1});
    const QRectF room = QRectF(rect()).adjusted(4, 4, -4, -4);
    const double scale = room.width() / widest;
    const QRectF frame(room.left(), room.top(), window * scale, room.height());
    painter.setPen(palette().color(QPalette::WindowText));
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRect(frame);
    const QString names[] = {QStringLiteral("ляв"), QStringLiteral("десен")};
    for (int side = 0; side < 2; ++side) {
        const int left = twips_[1 + 2 * side];
        const int width = twips_[2 + 2 * side];
        const QRectF list(room.left() + left * scale, room.top() + room.height() * 0.25,
                          width * scale, room.height() * 0.6);
        const bool fits = left + width <= window;
        painter.setBrush(fits ? palette().color(QPalette::Highlight).lighter(160)
                              : QColor(230, 80, 80));
        painter.drawRect(list);
        painter.drawText(list, Qt::AlignCenter, names[side]);
    }
}

}  // namespace zor::ui
