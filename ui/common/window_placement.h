#pragma once

// A new window sized and placed to fit the screen it opens on (editing/window_fit.h): the
// ui only asks the screen for its available area and applies the answer.

#include <QSize>

class QWidget;

namespace zor::ui {

// Sizes and places `window` (not yet shown) for `wanted` logical pixels inside the available
// area of the screen it opens on, its frame counted: `opener`'s screen, a step from it,
// when given; else the screen under the mouse pointer, centred.
void placeWindow(QWidget& window, QSize wanted, const QWidget* opener = nullptr);

}  // namespace zor::ui
