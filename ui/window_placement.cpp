#include "ui/window_placement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QWidget>

#include "editing/window_fit.h"

namespace zor::ui {

namespace {

editing::WindowRect rectOf(const QRect& r) {
    return {r.x(), r.y(), r.width(), r.height()};
}

editing::FrameMargins marginsOf(const QWidget& window) {
    const QRect outer = window.frameGeometry();
    const QRect inner = window.geometry();
    return {inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
            outer.bottom() - inner.bottom()};
}

// Once the window is shown its frame is known: a window whose frame was larger than
// assumed is fitted again.
class FitWhenShown : public QObject {
  public:
    FitWhenShown(QWidget& window, QSize wanted) : QObject(&window), wanted_(wanted) {
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            QTimer::singleShot(0, this, [this] { fit(); });
            watched->removeEventFilter(this);
        }
        return false;
    }

  private:
    void fit() {
        auto* window = static_cast<QWidget*>(parent());
        const QScreen* screen = window->screen();
        if (screen && !screen->availableGeometry().contains(window->frameGeometry())) {
            const editing::WindowRect fitted =
                editing::fitWindow(wanted_.width(), wanted_.height(),
                                   rectOf(screen->availableGeometry()), marginsOf(*window));
            window->setGeometry(fitted.x, fitted.y, fitted.width, fitted.height);
        }
        deleteLater();
    }

    QSize wanted_;
};

}  // namespace

void placeWindow(QWidget& window, QSize wanted, const QWidget* opener) {
    QScreen* screen = opener ? opener->screen() : QGuiApplication::screenAt(QCursor::pos());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (!screen) {
        window.resize(wanted);
        return;
    }
    // The frame is known once a window is on the screen: the opener's is this one's too.
    // Before that, a title bar's height and thin borders are assumed, and the window is
    // fitted again once it is shown if its frame is larger.
    editing::FrameMargins frame;
    if (opener && opener->isVisible() && opener->frameGeometry() != opener->geometry()) {
        frame = marginsOf(*opener);
    } else {
        const int border = 4;
        frame = {border, window.style()->pixelMetric(QStyle::PM_TitleBarHeight) + border, border,
                 border};
    }
    std::optional<editing::WindowRect> beside;
    if (opener && opener->isVisible()) beside = rectOf(opener->geometry());
    const editing::WindowRect fitted = editing::fitWindow(
        wanted.width(), wanted.height(), rectOf(screen->availableGeometry()), frame, beside);
    window.setScreen(screen);
    window.setGeometry(fitted.x, fitted.y, fitted.width, fitted.height);
    if (!window.isVisible() &&
        !window.findChild<FitWhenShown*>(QString(), Qt::FindDirectChildrenOnly))
        new FitWhenShown(window, {fitted.width, fitted.height});
}

}  // namespace zor::ui
