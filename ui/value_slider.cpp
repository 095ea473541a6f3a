/*
 * A horizontal 0–255 slider that emits moved only for value changes not made through
 * setValueQuietly, so code can set it without setting off its own handlers.
 */
#include "ui/value_slider.h"

namespace zor::ui {

ValueSlider::ValueSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    settingQuietly_ = true;
    setRange(0, 255);
    setValue(0);
    settingQuietly_ = false;
    setSingleStep(1);
    setPageStep(16);
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(32);
    connect(this, &QSlider::valueChanged, this, [this](int value) {
        if (!settingQuietly_) Q_EMIT moved(value);
    });
}

void ValueSlider::setValueQuietly(int value) {
    settingQuietly_ = true;
    setValue(value);
    settingQuietly_ = false;
}

}  // namespace zor::ui
