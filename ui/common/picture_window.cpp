#include "ui/common/picture_window.h"

#include <QCloseEvent>
#include <QKeyEvent>

#include "ui/common/accessible_interfaces.h"
#include "ui/common/pictures.h"
#include "ui/common/units.h"

namespace zor::ui {
namespace {

// The outer size leaves this much room around the display box for the tool window's
// border and title bar, which the window manager draws.
constexpr int kFrameWidth = 100;
constexpr int kFrameHeight = 250;

}  // namespace

PictureWindowView::PictureWindowView(QWidget* owner, const PictureSource& pictures)
    : QWidget(owner,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      pictures_(pictures),
      display_(new PictureBox(this)),
      status_(new StatusLine(this)) {
    setObjectName(QStringLiteral("ZOR_Graphika"));
    // A window to a screen reader, as the test window is: it looks for a window's status
    // in a window of that role only.
    setAccessibleRole(this, QAccessible::Window);
    display_->setObjectName(QStringLiteral("Graphika_0"));
    display_->setFrameStyle(QFrame::NoFrame);
    // Focused when the window opens, so that a screen reader reads the picture's name.
    display_->setFocusPolicy(Qt::StrongFocus);
    display_->setAccessibleName(QStringLiteral("Картина"));
    display_->setShowsWhole(pictures.showsWhole());
}

void PictureWindowView::showWindow(const ZOR_Graphika& window) {
    setWindowTitle(qs(window.caption()));
    display_->setGeometry(0, 0, px(window.displayWidth()), px(window.displayHeight()));
    display_->setPicture({});  // a large photo's memory is free for the next one
    display_->setPicture(pictures_.picture(window.picture()));
    display_->setProblem(pictures_.problem(window.picture()));
    if (window.outerWidth() > 0) {
        setFixedSize(px(window.outerWidth() - kFrameWidth),
                     px(window.outerHeight() - kFrameHeight));
    }
    setVisible(window.visible());
    if (window.visible()) {
        raise();
        activateWindow();  // for Esc, and for a screen reader to read the picture
    }
}

void PictureWindowView::setStatus(const QString& text) {
    status_->setText(text);
}

void PictureWindowView::keyPressEvent(QKeyEvent* event) {
    // A tool window is never the application's active window, so no window shortcut
    // reaches it: its keys arrive here.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void PictureWindowView::closeEvent(QCloseEvent* event) {
    event->accept();
    if (QWidget* owner = parentWidget()) owner->activateWindow();
    Q_EMIT closedByUser();
}

}  // namespace zor::ui
