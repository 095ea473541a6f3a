/*
 * Lets a spin box's typed text be read before it is taken, and lets its least value stand for a
 * built-in number that the arrows step from.
 */
#include "ui/editor/number_box.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <algorithm>

namespace zor::ui {

int NumberBox::typedValue() const {
    QString typed = text();
    int at = 0;
    // Text that is not yet acceptable, such as empty, half-typed or out of range, falls back to
    // the value last taken.
    if (validate(typed, at) != QValidator::Acceptable) return value();
    return valueFromText(typed);
}

void NumberBox::setBuiltIn(int builtIn, int lowest, const QString& note) {
    builtIn_ = builtIn;
    lowest_ = lowest;
    // The unit stands once, whole, before the note: a screen reader reads it as shown.
    setSpecialValueText(QStringLiteral("%1%2, %3").arg(builtIn).arg(suffix(), note));
}

// From the built-in value down as well as up.
QAbstractSpinBox::StepEnabled NumberBox::stepEnabled() const {
    // At the built-in value, which is the minimum, both arrows stay enabled; the base spin box
    // would turn stepping down off there.
    if (!builtIn_ || value() != minimum() || isReadOnly()) return QSpinBox::stepEnabled();
    return StepUpEnabled | StepDownEnabled;
}

void NumberBox::stepBy(int steps) {
    if (!builtIn_ || steps == 0) {
        QSpinBox::stepBy(steps);
        return;
    }
    const bool fromBuiltIn = value() == minimum();
    // A step from the minimum counts from the built-in value: with built-in 11250 and a single
    // step of 15, one step up gives 11265.
    long long to =
        (fromBuiltIn ? *builtIn_ : value()) + static_cast<long long>(steps) * singleStep();
    if (to > maximum()) to = maximum();
    // Going below lowest_ stops at lowest_ when starting from the built-in value; from any other
    // value it drops back to the minimum, which is the built-in value.
    if (to < lowest_) to = fromBuiltIn ? lowest_ : minimum();
    setValue(static_cast<int>(to));
    selectAll();
    selectBuiltIn();
}

void NumberBox::focusInEvent(QFocusEvent* event) {
    QSpinBox::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
        selectBuiltIn();
}

void NumberBox::selectBuiltIn() {
    if (!builtIn_ || value() != minimum()) return;
    // Selects only as many characters as the built-in number and its suffix take, which is the
    // start of the special-value text.
    lineEdit()->setSelection(0, int(QString::number(*builtIn_).size() + suffix().size()));
}

}  // namespace zor::ui
