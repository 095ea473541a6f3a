#pragma once

// The editor's small drawing of a test window's layout: the window's width and the two
// lists' positions and widths, to scale. A list that does not fit is drawn in red.

#include <QWidget>
#include <array>

namespace zor::ui {

class LayoutPreview : public QWidget {
    Q_OBJECT
  public:
    // The built-in values of the five entries (twips), as the reader gives them.
    static constexpr std::array<int, 5> kBuiltIn{11250, 120, 3135, 3360, 5575};

    explicit LayoutPreview(QWidget* parent = nullptr);
    // Window width, left list position and width, right list position and width (twips).
    void setEntries(const std::array<int, 5>& twips);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::array<int, 5> twips_ = kBuiltIn;
};

}  // namespace zor::ui
