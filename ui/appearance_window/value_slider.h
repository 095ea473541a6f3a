#pragma once

#include <QSlider>

namespace zor::ui {

// A horizontal slider from 0 to 255 that tells the learner's movements apart from values
// the program sets. Every change that does not come through setValueQuietly (dragging,
// the track, keys, the wheel, an assistive technology setting the value) raises moved.
// A click on the tick marks under the track pages toward the click, as a click on the
// track does.
class ValueSlider : public QSlider {
    Q_OBJECT
  public:
    explicit ValueSlider(QWidget* parent = nullptr);

    // Sets the value without raising moved.
    void setValueQuietly(int value);

  Q_SIGNALS:
    void moved(int value);

  protected:
    void mousePressEvent(QMouseEvent* event) override;

  private:
    bool settingQuietly_ = false;
};

}  // namespace zor::ui
