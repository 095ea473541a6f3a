#include "ui/common/read_only_field.h"

#include <QFontMetrics>

namespace zor::ui {

ReadOnlyField::ReadOnlyField(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
    setReadOnly(true);
}

void ReadOnlyField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    deselect();
}

QRect ReadOnlyField::characterRect(int offset) const {
    const QString shown = text();
    if (offset < 0 || offset >= shown.size()) return {};
    // Measured from where the cursor stands, which already allows for the alignment and
    // the scrolled part of the text.
    const QFontMetrics metrics(font());
    const QRect cursor = cursorRect();
    const int cursorX = cursor.center().x();
    const int x = cursorX - metrics.horizontalAdvance(shown.left(cursorPosition())) +
                  metrics.horizontalAdvance(shown.left(offset));
    return {x, cursor.top(), metrics.horizontalAdvance(shown.mid(offset, 1)), cursor.height()};
}

ReadOnlyFieldAccessible::ReadOnlyFieldAccessible(ReadOnlyField* field)
    : QAccessibleWidget(field, QAccessible::EditableText) {}

ReadOnlyField* ReadOnlyFieldAccessible::field() const {
    return static_cast<ReadOnlyField*>(widget());
}

void* ReadOnlyFieldAccessible::interface_cast(QAccessible::InterfaceType type) {
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString ReadOnlyFieldAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) return field()->text();
    return QAccessibleWidget::text(t);
}

QAccessible::State ReadOnlyFieldAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.selectableText = true;
    return state;
}

void ReadOnlyFieldAccessible::selection(int selectionIndex, int* startOffset,
                                        int* endOffset) const {
    *startOffset = *endOffset = 0;
    if (selectionIndex != 0 || !field()->hasSelectedText()) return;
    *startOffset = field()->selectionStart();
    *endOffset = field()->selectionEnd();
}

int ReadOnlyFieldAccessible::selectionCount() const {
    return field()->hasSelectedText() ? 1 : 0;
}

void ReadOnlyFieldAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void ReadOnlyFieldAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) field()->deselect();
}

void ReadOnlyFieldAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    field()->setSelection(startOffset, endOffset - startOffset);
}

int ReadOnlyFieldAccessible::cursorPosition() const {
    return field()->cursorPosition();
}

void ReadOnlyFieldAccessible::setCursorPosition(int position) {
    field()->setCursorPosition(position);
}

QString ReadOnlyFieldAccessible::text(int startOffset, int endOffset) const {
    if (startOffset > endOffset) return {};
    return field()->text().mid(startOffset, endOffset - startOffset);
}

int ReadOnlyFieldAccessible::characterCount() const {
    return static_cast<int>(field()->text().size());
}

QRect ReadOnlyFieldAccessible::characterRect(int offset) const {
    const QRect local = field()->characterRect(offset);
    if (local.isEmpty()) return {};
    return {field()->mapToGlobal(local.topLeft()), local.size()};
}

int ReadOnlyFieldAccessible::offsetAtPoint(const QPoint& point) const {
    return field()->cursorPositionAt(field()->mapFromGlobal(point));
}

void ReadOnlyFieldAccessible::scrollToSubstring(int startIndex, int) {
    field()->setCursorPosition(startIndex);
}

QString ReadOnlyFieldAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    const int count = characterCount();
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
    } else {
        *startOffset = 0;
        *endOffset = count;
    }
    return {};  // no attributes of its own: one plain run
}

}  // namespace zor::ui
