#include "ui/read_only_field.h"

namespace zor::ui {

ReadOnlyField::ReadOnlyField(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
    setReadOnly(true);
}

void ReadOnlyField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    deselect();
}

}  // namespace zor::ui
