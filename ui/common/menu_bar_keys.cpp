#include "ui/common/menu_bar_keys.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QShortcut>

namespace zor::ui {

void openMenuBarOnF10(QMenuBar* menuBar) {
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), menuBar->window());
    QObject::connect(f10, &QShortcut::activated, menuBar, [menuBar] {
        // The menu bar enters its keyboard mode on a lone Alt, which it recognises in its
        // window by the shortcut override of the press, then the release: F10 plays both.
        // (A key event of Alt itself reports the Alt modifier flipped: NoModifier reads
        // as Alt held, as on a real press.)
        QWidget* window = menuBar->window();
        QKeyEvent press(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::NoModifier);
        press.ignore();
        QCoreApplication::sendEvent(window, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
        QCoreApplication::sendEvent(window, &release);
    });
}

}  // namespace zor::ui
