#include "ui/editor/number_box.h"

namespace zor::ui {

int NumberBox::typedValue() const {
    QString typed = text();
    int at = 0;
    if (validate(typed, at) != QValidator::Acceptable) return value();
    return valueFromText(typed);
}

}  // namespace zor::ui
