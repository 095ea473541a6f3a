#include "ui/results_window/share_chart.h"

#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "results/summary.h"

namespace zor::ui {
namespace {

constexpr int kRowHeight = 26;  // one bar and its gap
constexpr int kMargin = 12;
constexpr int kScaleSteps = 5;  // 0%, 20%, ... 100%
const QColor kBarColour(0x20, 0x9f, 0xdf);
const QColor kGridColour(0xd8, 0xd8, 0xd8);

}  // namespace

ShareChart::ShareChart(QWidget* parent) : QWidget(parent) {
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);  // reached by Tab, so a screen reader reads it
}

QString ShareChart::valueText(double percent) {
    // As a Bulgarian reader writes it: "66,7%".
    return QString::fromStdString(zor::percentText(percent / 100));
}

void ShareChart::setBars(const QString& title, std::vector<Bar> bars) {
    title_ = title;
    bars_ = std::move(bars);
    shown_ = std::min<int>(kFirstBars, static_cast<int>(bars_.size()));
    barsChanged();
}

void ShareChart::showMore() {
    shown_ = std::min<int>(shown_ + kMoreBars, static_cast<int>(bars_.size()));
    barsChanged();
}

void ShareChart::barsChanged() {
    // A screen reader reads the chart as its title and its bars in words.
    QStringList lines{title_};
    for (int i = 0; i < shown_; ++i) {
        const Bar& bar = bars_[static_cast<std::size_t>(i)];
        lines << QStringLiteral("%1: %2").arg(bar.name, valueText(bar.percent));
    }
    if (shown_ < static_cast<int>(bars_.size()))
        lines
            << QStringLiteral("още %1 двойки").arg(bars_.size() - static_cast<std::size_t>(shown_));
    setAccessibleDescription(lines.join(QStringLiteral("; ")));
    setMinimumHeight(minimumSizeHint().height());
    updateGeometry();
    update();
}

QSize ShareChart::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    const int title = metrics.height() * 2;
    const int scale = metrics.height() + kMargin;
    return {300, kMargin + title + kRowHeight * shown_ + scale + kMargin};
}

QSize ShareChart::sizeHint() const {
    return {700, minimumSizeHint().height()};
}

void ShareChart::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFontMetrics metrics(font());
    const QColor text = palette().color(QPalette::Text);

    QFont titleFont = font();
    titleFont.setBold(true);
    painter.setFont(titleFont);
    painter.setPen(text);
    const QRect titleRect(kMargin, kMargin, width() - 2 * kMargin, metrics.height() * 2);
    painter.drawText(titleRect, Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, title_);
    painter.setFont(font());
    if (bars_.empty()) return;

    // Names on the left, at most two fifths of the width; the bars and their values after.
    int nameWidth = 0;
    for (int i = 0; i < shown_; ++i)
        nameWidth =
            std::max(nameWidth, metrics.horizontalAdvance(bars_[static_cast<std::size_t>(i)].name));
    // A little room over the widest name: eliding measures a string a pixel wider at times.
    nameWidth = std::min(nameWidth + 4, width() * 2 / 5);
    const int valueWidth = metrics.horizontalAdvance(valueText(100)) + kMargin;
    const int left = kMargin + nameWidth + kMargin;
    const int right = width() - kMargin - valueWidth;
    const int top = titleRect.bottom() + 1;
    const int bottom = top + kRowHeight * shown_;
    if (right <= left) return;
    const auto xOf = [&](double percent) {
        return left + static_cast<int>((right - left) * std::clamp(percent, 0.0, 100.0) / 100);
    };

    for (int step = 0; step <= kScaleSteps; ++step) {
        const int percent = 100 * step / kScaleSteps;
        const int x = xOf(percent);
        painter.setPen(kGridColour);
        painter.drawLine(x, top, x, bottom);
        painter.setPen(text);
        const QString label = QString::number(percent) + QLatin1Char('%');
        const int w = metrics.horizontalAdvance(label);
        painter.drawText(QRect(x - w, bottom + 4, 2 * w, metrics.height()), Qt::AlignHCenter,
                         label);
    }

    // Only the rows in the part to paint: a long chart sits in a scroll area.
    const int first = std::max(0, (event->rect().top() - top) / kRowHeight);
    const int last = std::min(shown_, (event->rect().bottom() - top) / kRowHeight + 1);
    for (int i = first; i < last; ++i) {
        const Bar& bar = bars_[static_cast<std::size_t>(i)];
        const int y = top + kRowHeight * i;
        painter.setPen(text);
        painter.drawText(QRect(kMargin, y, nameWidth, kRowHeight),
                         Qt::AlignRight | Qt::AlignVCenter,
                         metrics.elidedText(bar.name, Qt::ElideRight, nameWidth));
        const QRect barRect(left, y + 4, xOf(bar.percent) - left, kRowHeight - 8);
        painter.fillRect(barRect, kBarColour);
        painter.drawText(QRect(barRect.right() + 6, y, valueWidth, kRowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, valueText(bar.percent));
    }
}

}  // namespace zor::ui
