/*
 * Draws a titled horizontal bar chart of percent shares, one row per pair, over a 0–100% grid, and
 * shows only the first bars until more are asked for. ShareChart keeps the title, every bar and
 * how many are shown; setBars and showMore change that count, and barsChanged then rewrites the
 * accessible description, the minimum height and the paint. A factory installed on the first
 * construction gives every ShareChart a ChartAccessible, whose children are BarAccessible objects
 * made lazily and registered with QAccessible, each reading its bar through the chart on every
 * call. ShareFigures reads all of the same chart's bars, and a view sees new bars only after
 * refresh().
 */
#include "ui/results_window/share_chart.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QWindow>
#include <algorithm>

#include "results/summary.h"

namespace zor::ui {
namespace {

// barRect, minimumSizeHint and paintEvent all step rows by this, so accessible rects and painted
// rows move together.
constexpr int kRowHeight = 26;  // one bar and its gap
constexpr int kMargin = 12;
// Integer steps 100 * step / 5 come out exact: 0, 20, 40, 60, 80, 100.
constexpr int kScaleSteps = 5;  // 0%, 20%, ... 100%
const QColor kBarColour(0x20, 0x9f, 0xdf);
const QColor kGridColour(0xd8, 0xd8, 0xd8);

// One bar for a screen reader: its pair and its share, where it is drawn.
class BarAccessible : public QAccessibleInterface {
  public:
    // Holds an index rather than a bar, so every call reads the chart's current bars.
    BarAccessible(ShareChart* chart, int index) : chart_(chart), index_(index) {}
    // The QPointer turns null once the chart is deleted, and an index at or past shownBars fails,
    // so a bar hidden by a new setBars reads nothing rather than past the end.
    bool isValid() const override { return chart_ && index_ < chart_->shownBars(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return chart_ ? chart_->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override {
        // The chart's own interface, which the factory below creates.
        return QAccessible::queryAccessibleInterface(chart_);
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }
    QString text(QAccessible::Text t) const override {
        // Only the name carries text, in the same "name: share" form that barsChanged writes.
        if (!isValid() || t != QAccessible::Name) return {};
        const ShareChart::Bar& bar = chart_->bars()[static_cast<std::size_t>(index_)];
        return QStringLiteral("%1: %2").arg(bar.name, ShareChart::valueText(bar.percent));
    }
    void setText(QAccessible::Text, const QString&) override {}
    QRect rect() const override {
        if (!isValid()) return {};
        const QRect row = chart_->barRect(index_);
        // Qt expects screen coordinates, so the row's widget-local top left is mapped to global.
        return QRect(chart_->mapToGlobal(row.topLeft()), row.size());
    }
    QAccessible::Role role() const override { return QAccessible::StaticText; }
    QAccessible::State state() const override {
        QAccessible::State state;
        state.readOnly = true;
        // Also invisible when the index is past the shown bars, so a stale interface drops out.
        state.invisible = !isValid() || !chart_->isVisible();
        return state;
    }

  private:
    QPointer<ShareChart> chart_;
    int index_;
};

// The chart as a screen reader meets it: a chart whose children are its bars.
class ChartAccessible : public QAccessibleWidget {
  public:
    explicit ChartAccessible(ShareChart* chart) : QAccessibleWidget(chart, QAccessible::Chart) {}
    // child() registered these ids; deleting them here keeps them from outliving the chart's
    // interface.
    ~ChartAccessible() override {
        for (const QAccessible::Id id : bars_)
            QAccessible::deleteAccessibleInterface(id);
    }
    // Follows shownBars, so showMore adds children and setBars can take them away.
    int childCount() const override { return chart()->shownBars(); }
    QAccessibleInterface* child(int index) const override {
        if (index < 0 || index >= childCount()) return nullptr;
        // Interfaces are made on demand up to the asked index, each given its position in bars_,
        // so id order is bar order; bars_ never shrinks, and surplus interfaces report invalid
        // instead.
        while (static_cast<int>(bars_.size()) <= index) {
            bars_.push_back(QAccessible::registerAccessibleInterface(
                new BarAccessible(chart(), static_cast<int>(bars_.size()))));
        }
        return QAccessible::accessibleInterface(bars_[static_cast<std::size_t>(index)]);
    }
    // Finds only interfaces already made by child(); any other gets -1.
    int indexOfChild(const QAccessibleInterface* child) const override {
        for (std::size_t i = 0; i < bars_.size(); ++i) {
            if (QAccessible::accessibleInterface(bars_[i]) == child) return static_cast<int>(i);
        }
        return -1;
    }

  private:
    ShareChart* chart() const { return static_cast<ShareChart*>(widget()); }
    // Mutable because the const child() fills it.
    mutable std::vector<QAccessible::Id> bars_;
};

// Qt passes the object's meta-object class name, which carries the namespace; every other class
// gets null, so Qt's own interfaces stay in use.
QAccessibleInterface* chartInterface(const QString& className, QObject* object) {
    if (className == QLatin1String("zor::ui::ShareChart") && object->isWidgetType())
        return new ChartAccessible(static_cast<ShareChart*>(object));
    return nullptr;
}

}  // namespace

ShareChart::ShareChart(QWidget* parent) : QWidget(parent) {
    // A function-local static runs its initializer once, so the factory is installed once however
    // many charts are built.
    static const bool installed = [] {
        QAccessible::installFactory(chartInterface);
        return true;
    }();
    (void)installed;
    setBackgroundRole(QPalette::Base);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::StrongFocus);  // reached by Tab, so a screen reader reads it
}

// Bars hold 0–100; percentText is given the fraction, so 66.7 is passed as 0.667.
QString ShareChart::valueText(double percent) {
    // As a Bulgarian reader writes it: "66,7%".
    return QString::fromStdString(zor::percentText(percent / 100));
}

void ShareChart::setBars(const QString& title, std::vector<Bar> bars) {
    title_ = title;
    bars_ = std::move(bars);
    // Starts at kFirstBars, or at the bar count when fewer; with no bars shown_ is 0.
    shown_ = std::min<int>(kFirstBars, static_cast<int>(bars_.size()));
    barsChanged();
}

void ShareChart::showMore() {
    // Capped at the bar count, so a showMore past the end leaves shown_ unchanged.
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
    // When bars remain hidden, the description ends with how many: 30 bars with 20 shown adds 10.
    if (shown_ < static_cast<int>(bars_.size()))
        lines
            << QStringLiteral("още %1 двойки").arg(bars_.size() - static_cast<std::size_t>(shown_));
    setAccessibleDescription(lines.join(QStringLiteral("; ")));
    // A scroll area then grows the chart to hold every shown row instead of squeezing them.
    setMinimumHeight(minimumSizeHint().height());
    updateGeometry();
    update();
}

QRect ShareChart::barRect(int index) const {
    const QFontMetrics metrics(font());
    // Must equal paintEvent's top, titleRect.bottom() + 1 = kMargin + 2 * height, or accessible
    // rects miss the drawn rows.
    const int top = kMargin + metrics.height() * 2;
    return QRect(0, top + kRowHeight * index, width(), kRowHeight);
}

QSize ShareChart::minimumSizeHint() const {
    const QFontMetrics metrics(font());
    const int title = metrics.height() * 2;
    const int scale = metrics.height() + kMargin;
    // With a font 16 high and 10 shown bars: 12 + 32 + 260 + 28 + 12 = 344.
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
    // The width of "100%" in valueText's form serves every value.
    const int valueWidth = metrics.horizontalAdvance(valueText(100)) + kMargin;
    const int left = kMargin + nameWidth + kMargin;
    const int right = width() - kMargin - valueWidth;
    const int top = titleRect.bottom() + 1;
    const int bottom = top + kRowHeight * shown_;
    // Too narrow a widget for any bar draws the title alone.
    if (right <= left) return;
    // Clamped so a share outside 0–100 stays in the bar area; with left 100 and right 500, 50%
    // gives 100 + 400 * 50 / 100 = 300.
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
        // A rect from x - w, twice the label's width, centres the label under its grid line.
        painter.drawText(QRect(x - w, bottom + 4, 2 * w, metrics.height()), Qt::AlignHCenter,
                         label);
    }

    // Only the rows in the part to paint: a long chart sits in a scroll area.
    const int first = std::max(0, (event->rect().top() - top) / kRowHeight);
    // With top 44 and a paint rect from 300 to 400: first (300 - 44) / 26 = 9, last 356 / 26 + 1 =
    // 14, capped at shown_.
    const int last = std::min(shown_, (event->rect().bottom() - top) / kRowHeight + 1);
    for (int i = first; i < last; ++i) {
        const Bar& bar = bars_[static_cast<std::size_t>(i)];
        const int y = top + kRowHeight * i;
        painter.setPen(text);
        painter.drawText(QRect(kMargin, y, nameWidth, kRowHeight),
                         Qt::AlignRight | Qt::AlignVCenter,
                         metrics.elidedText(bar.name, Qt::ElideRight, nameWidth));
        // Inset 4 pixels above and below; a 0% bar has no width.
        const QRect barRect(left, y + 4, xOf(bar.percent) - left, kRowHeight - 8);
        painter.fillRect(barRect, kBarColour);
        // The value follows the bar's end, so it moves with the share.
        painter.drawText(QRect(barRect.right() + 6, y, valueWidth, kRowHeight),
                         Qt::AlignLeft | Qt::AlignVCenter, valueText(bar.percent));
    }
}

ShareFigures::ShareFigures(const ShareChart& chart, QObject* parent)
    : QAbstractTableModel(parent), chart_(chart) {}

// The model keeps no copy of the bars, so an empty reset just makes views read the chart again.
void ShareFigures::refresh() {
    beginResetModel();
    endResetModel();
}

int ShareFigures::rowCount(const QModelIndex& parent) const {
    // Every bar, shown or not, so the table lists every pair.
    return parent.isValid() ? 0 : static_cast<int>(chart_.bars().size());
}

int ShareFigures::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QVariant ShareFigures::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    const ShareChart::Bar& bar = chart_.bars()[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole)
        return index.column() == Pair ? bar.name : ShareChart::valueText(bar.percent);
    if (role == Qt::TextAlignmentRole && index.column() == Share)
        return QVariant::fromValue<int>(Qt::AlignRight | Qt::AlignVCenter);
    return {};
}

QVariant ShareFigures::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    // Any section other than Pair gets the share column's header.
    return section == Pair ? QStringLiteral("Двойка") : QStringLiteral("Верни");
}

}  // namespace zor::ui
