#include "ui/appearance_window/value_slider.h"

#include <QMouseEvent>
#include <QStyleOptionSlider>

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

void ValueSlider::mousePressEvent(QMouseEvent* event) {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QPoint at = event->position().toPoint();
    const QStyle::SubControl hit =
        style()->hitTestComplexControl(QStyle::CC_Slider, &option, at, this);
    if (hit == QStyle::SC_SliderGroove || hit == QStyle::SC_SliderHandle) {
        QSlider::mousePressEvent(event);
        return;
    }
    // Anywhere else on the slider (the tick marks, the margins) counts as the track at the
    // same distance along it.
    const QRect groove =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
    const QPointF onTrack(event->position().x(), groove.center().y());
    QMouseEvent moved(event->type(), onTrack, mapToGlobal(onTrack), event->button(),
                      event->buttons(), event->modifiers(), event->pointingDevice());
    QSlider::mousePressEvent(&moved);
    event->setAccepted(moved.isAccepted());
}

}  // namespace zor::ui
