#pragma once

#include <QColor>
#include <QPushButton>

namespace zor::ui {

// A command button that paints its own background colour under any style, with a raised
// bevel, a sunken one while pressed, a focus rectangle and an embossed caption when it is
// disabled. Enter and Space press it when it has the focus.
class ColourButton : public QPushButton {
    Q_OBJECT
  public:
    ColourButton(const QString& caption, const QColor& face, QWidget* parent = nullptr);

    QColor face() const { return face_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QColor face_;
};

}  // namespace zor::ui
