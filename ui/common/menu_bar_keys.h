#pragma once

class QMenuBar;

namespace zor::ui {

// F10 opens the window's menu bar for the keyboard, as a lone Alt does.
void openMenuBarOnF10(QMenuBar* menuBar);

}  // namespace zor::ui
