#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QRect>
#include <QString>

#include <string>

#include "test_window/look.h"

namespace zor::ui {

// Layouts are written in twips; 15 twips make one logical pixel (96 dots per inch), and Qt
// scales logical pixels on high-DPI screens.
constexpr int px(int twips) {
    return (twips + 7) / 15;
}
inline QRect twipRect(int left, int top, int width, int height) {
    return QRect(px(left), px(top), px(width), px(height));
}

// Where a window's frame goes to be centred on a screen's available area; along a side where
// the frame is larger than the area, it starts at the area's edge instead of off the screen.
QPoint centredTopLeft(const QSize& frame, const QRect& available);

// 0x00BBGGRR (red is the low byte), or one of the desktop scheme's colours.
QColor toQColor(Colour colour);

inline QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// The font every control of the program's windows uses unless told otherwise.
QFont programFont(double pointSize = 12);
QFont toQFont(const Font& font);
// The desktop's menu font, set so that it does not give way to the window's own font.
QFont desktopMenuFont();

// Sets a widget palette's background and text roles from two colour values.
void setColours(QPalette& palette, Colour back, Colour fore);

}  // namespace zor::ui
