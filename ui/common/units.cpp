/*
 * Converts the core's look values into Qt ones: colours, palettes, fonts and a centred window
 * position.
 */
#include "ui/common/units.h"

#include <QApplication>
#include <QPalette>

namespace zor::ui {

QPoint centredTopLeft(const QSize& frame, const QRect& available) {
    const auto start = [](int size, int areaStart, int areaSize) {
        // With an area starting at 0 and 1000 wide, a 400-wide frame starts at 300. A 1200-wide
        // frame starts at 0.
        return size > areaSize ? areaStart : areaStart + (areaSize - size) / 2;
    };
    return {start(frame.width(), available.left(), available.width()),
            start(frame.height(), available.top(), available.height())};
}

QColor toQColor(Colour colour) {
    if (isSystemColour(colour)) {
        const QPalette palette = QApplication::palette();
        switch (colour) {
            case system_colour::kWindowBackground:
                return palette.color(QPalette::Base);
            case system_colour::kWindowText:
                return palette.color(QPalette::Text);
            case system_colour::kButtonFace:
                return palette.color(QPalette::Button);
            case system_colour::kButtonText:
                return palette.color(QPalette::ButtonText);
            default:
                // Any other system colour falls back to the window role.
                return palette.color(QPalette::Window);
        }
    }
    // For example, 0x0000FF gives red 255 with green and blue 0, while 0xFF0000 gives blue 255.
    return QColor(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

QFont programFont(double pointSize) {
    // fontconfig maps the name to a metric-compatible face (Liberation Serif) on Linux.
    QFont font(QStringLiteral("Times New Roman"));
    font.setPointSizeF(pointSize);
    font.setStyleHint(QFont::Serif);
    return font;
}

QFont toQFont(const Font& font) {
    QFont result = programFont(font.size);
    // Only the family is replaced. The size and serif style hint from programFont remain, so a
    // name that is not installed still falls back to a serif face.
    result.setFamily(qs(font.name));
    return result;
}

QFont desktopMenuFont() {
    QFont font = QApplication::font("QMenuBar");
    // Marking every property as resolved stops the font a menu bar inherits from its parent from
    // replacing this one.
    font.setResolveMask(QFont::AllPropertiesResolved);
    return font;
}

void setColours(QPalette& palette, Colour back, Colour fore) {
    const QColor b = toQColor(back);
    const QColor f = toQColor(fore);
    for (auto role : {QPalette::Base, QPalette::Window, QPalette::Button})
        palette.setColor(role, b);
    for (auto role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText}) {
        palette.setColor(role, f);
    }
}

}  // namespace zor::ui
