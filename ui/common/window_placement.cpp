#include "ui/common/window_placement.h"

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

// Once the window is shown its frame is known (a window manager tells it a moment after
// the window appears): a window whose frame came out other than assumed and does not fit
// is fitted again. A window the teacher moves keeps its frame, and stays where it is put.
class FitWhenShown : public QObject {
  public:
    static constexpr const char* kName = "fitWhenShown";

    FitWhenShown(QWidget& window, QSize wanted, const editing::FrameMargins& assumed)
        : QObject(&window), wanted_(wanted), frame_(assumed) {
        setObjectName(QLatin1String(kName));
        window.installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
            case QEvent::Show:
                shown_ = true;
                QTimer::singleShot(kWatchMs, this, [this] { deleteLater(); });
                [[fallthrough]];
            case QEvent::Move:
            case QEvent::Resize:
                if (shown_) QTimer::singleShot(0, this, [this] { fit(); });
                break;
            default:
                break;
        }
        return false;
    }

  private:
    static constexpr int kWatchMs = 2000;

    void fit() {
        auto* window = static_cast<QWidget*>(parent());
        const editing::FrameMargins frame = marginsOf(*window);
        const bool same = frame.left == frame_.left && frame.top == frame_.top &&
                          frame.right == frame_.right && frame.bottom == frame_.bottom;
        frame_ = frame;
        const QScreen* screen = window->screen();
        if (same || !screen || screen->availableGeometry().contains(window->frameGeometry()))
            return;
        const editing::WindowRect fitted = editing::fitWindow(
            wanted_.width(), wanted_.height(), rectOf(screen->availableGeometry()), frame);
        window->setGeometry(fitted.x, fitted.y, fitted.width, fitted.height);
    }

    QSize wanted_;
    editing::FrameMargins frame_;
    bool shown_ = false;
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
        !window.findChild<QObject*>(QLatin1String(FitWhenShown::kName), Qt::FindDirectChildrenOnly))
        new FitWhenShown(window, {fitted.width, fitted.height}, frame);
}

}  // namespace zor::ui
