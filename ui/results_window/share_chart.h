#pragma once

// A horizontal bar chart of shares (0 to 100 %), one bar per named row, drawn in the order
// given (the first on top; the first kFirstBars, more on demand), with a title, a value at each
// bar's end and a scale at the bottom. Drawn with the painter alone, so the results window needs no
// charting library and nothing more than the widgets the program already loads.

#include <QAbstractTableModel>
#include <QString>
#include <QWidget>
#include <vector>

namespace zor::ui {

class ShareChart : public QWidget {
    Q_OBJECT
  public:
    struct Bar {
        QString name;
        double percent = 0;  // 0 to 100
    };

    explicit ShareChart(QWidget* parent = nullptr);

    // Shows the first kFirstBars of the bars: a readable chart of the hardest pairs.
    void setBars(const QString& title, std::vector<Bar> bars);
    static constexpr int kFirstBars = 30;
    static constexpr int kMoreBars = 100;
    // How many bars are drawn, and the next kMoreBars of the rest drawn too.
    int shownBars() const { return shown_; }
    void showMore();
    // Where the bar of that index is drawn, in the chart's coordinates.
    QRect barRect(int index) const;
    const QString& title() const { return title_; }
    const std::vector<Bar>& bars() const { return bars_; }
    // A bar's value as the chart writes it: "66,7%".
    static QString valueText(double percent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    void barsChanged();

    QString title_;
    std::vector<Bar> bars_;
    int shown_ = 0;
};

// The chart's figures as a table, pair and share, the hardest first and every pair: read
// row by row by a screen reader, and the exact shares beside the bars for everyone.
class ShareFigures : public QAbstractTableModel {
    Q_OBJECT
  public:
    enum Column { Pair, Share, Columns };
    ShareFigures(const ShareChart& chart, QObject* parent);
    // The chart's bars as they are now.
    void refresh();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    const ShareChart& chart_;
};

}  // namespace zor::ui
