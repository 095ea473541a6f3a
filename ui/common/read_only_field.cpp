/*
 * Makes one-line text boxes read well to a screen reader. ReadOnlyField drops the selection that
 * gaining focus gives it, and tellOnlyFocusOnTabWhenEmpty installs a filter that turns a Tab focus
 * on an empty box into a plain one. LineEditAccessible answers Qt's text and editable-text
 * interfaces straight from the QLineEdit, exposing only what the box shows and treating its whole
 * text as one attribute run. It uses the shared characterRect for positions and maps that local
 * rectangle to the screen.
 */
#include "ui/common/read_only_field.h"

#include <QAbstractSpinBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QStyle>

namespace zor::ui {
namespace {

class TabFocusWithoutCaret : public QObject {
  public:
    // Parented to the field, the filter is deleted with it; each call adds one more filter.
    explicit TabFocusWithoutCaret(QLineEdit* field) : QObject(field), field_(field) {
        field->installEventFilter(this);
    }

  protected:
    // Tab makes the box select its text: for an empty box that moves nothing on screen,
    // but is told as a move of the caret. The box takes the focus as from any other
    // cause, and the screen reader hears only the focus.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != field_ || event->type() != QEvent::FocusIn || !field_->text().isEmpty())
            return false;
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return false;
        // A FocusIn with another reason is sent in place of the Tab one, and returning true
        // swallows the original, so the box still gets its focus.
        QFocusEvent other(QEvent::FocusIn, Qt::OtherFocusReason);
        QCoreApplication::sendEvent(field_, &other);
        return true;
    }

  private:
    QLineEdit* field_;
};

}  // namespace

void tellOnlyFocusOnTabWhenEmpty(QLineEdit* field) {
    new TabFocusWithoutCaret(field);
}

ReadOnlyField::ReadOnlyField(const QString& text, QWidget* parent) : QLineEdit(text, parent) {
    setReadOnly(true);
}

void ReadOnlyField::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    // Called after the base handler, which selects all on Tab, so that selection is undone.
    deselect();
}

QRect characterRect(const QLineEdit& field, int offset) {
    const QString shown = field.displayText();
    if (offset < 0 || offset >= shown.size()) return {};
    // Measured from where the cursor stands, which already allows for the alignment and
    // the scrolled part of the text.
    const QFontMetrics metrics(field.font());
    const QRect cursor = field.inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int cursorX = cursor.center().x();
    // With the cursor at position 5 centred at x = 60, a prefix of 5 characters 40 wide and one of
    // 2 characters 14 wide, character 2 starts at 60 - 40 + 14 = 34.
    const int x = cursorX - metrics.horizontalAdvance(shown.left(field.cursorPosition())) +
                  metrics.horizontalAdvance(shown.left(offset));
    return {x, cursor.top(), metrics.horizontalAdvance(shown.mid(offset, 1)), cursor.height()};
}

LineEditAccessible::LineEditAccessible(QLineEdit* field)
    : QAccessibleWidget(field, QAccessible::EditableText) {}

QLineEdit* LineEditAccessible::field() const {
    return static_cast<QLineEdit*>(widget());
}

QString LineEditAccessible::shown() const {
    // A hidden box gives no text, so not even its length is told; password modes give the masked
    // display text.
    switch (field()->echoMode()) {
        case QLineEdit::Normal:
            return field()->text();
        case QLineEdit::NoEcho:
            return {};
        default:
            return field()->displayText();
    }
}

void* LineEditAccessible::interface_cast(QAccessible::InterfaceType type) {
    // The editing interface is offered only to an editable box, so a screen reader finds no way to
    // change a read-only one.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface && !field()->isReadOnly())
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QString LineEditAccessible::text(QAccessible::Text t) const {
    if (t == QAccessible::Value) return shown();
    QString own = QAccessibleWidget::text(t);
    // The placeholder stands in as the description only when none has been set.
    if (t == QAccessible::Description && own.isEmpty()) own = field()->placeholderText();
    return own;
}

void LineEditAccessible::setText(QAccessible::Text t, const QString& text) {
    if (t != QAccessible::Value) {
        QAccessibleWidget::setText(t, text);
        return;
    }
    // Setting the value of a read-only box does nothing.
    if (field()->isReadOnly()) return;
    field()->setText(text);
}

QAccessible::State LineEditAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    if (field()->isReadOnly())
        state.readOnly = true;
    else
        state.editable = true;
    if (field()->echoMode() != QLineEdit::Normal) state.passwordEdit = true;
    state.selectableText = true;
    return state;
}

void LineEditAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
    // Only index 0 exists; any other index, or no selection, leaves both offsets at 0.
    if (selectionIndex != 0 || selectionCount() == 0) return;
    *startOffset = field()->selectionStart();
    *endOffset = field()->selectionEnd();
}

int LineEditAccessible::selectionCount() const {
    // A number box tells its selection itself, as the box a screen reader has the focus
    // on; told again here, for its text, it would be read a second time at each step.
    if (qobject_cast<QAbstractSpinBox*>(field()->parentWidget())) return 0;
    return field()->hasSelectedText() ? 1 : 0;
}

void LineEditAccessible::addSelection(int startOffset, int endOffset) {
    setSelection(0, startOffset, endOffset);
}

void LineEditAccessible::removeSelection(int selectionIndex) {
    if (selectionIndex == 0) field()->deselect();
}

void LineEditAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
    if (selectionIndex != 0) return;
    // QLineEdit takes a start and a length, so the end offset becomes endOffset - startOffset.
    field()->setSelection(startOffset, endOffset - startOffset);
}

int LineEditAccessible::cursorPosition() const {
    return field()->cursorPosition();
}

void LineEditAccessible::setCursorPosition(int position) {
    field()->setCursorPosition(position);
}

QString LineEditAccessible::text(int startOffset, int endOffset) const {
    if (startOffset > endOffset) return {};
    return shown().mid(startOffset, endOffset - startOffset);
}

int LineEditAccessible::characterCount() const {
    return static_cast<int>(shown().size());
}

QRect LineEditAccessible::characterRect(int offset) const {
    const QRect local = zor::ui::characterRect(*field(), offset);
    if (local.isEmpty()) return {};
    return {field()->mapToGlobal(local.topLeft()), local.size()};
}

int LineEditAccessible::offsetAtPoint(const QPoint& point) const {
    return field()->cursorPositionAt(field()->mapFromGlobal(point));
}

// Moving the cursor makes the line edit scroll it into view; the end index is not used.
void LineEditAccessible::scrollToSubstring(int startIndex, int) {
    field()->setCursorPosition(startIndex);
}

QString LineEditAccessible::attributes(int offset, int* startOffset, int* endOffset) const {
    const int count = characterCount();
    // An offset equal to the count, just past the last character, still lies in the run: for "ДА",
    // offsets 0 to 2 give the run 0..2, while 3 gives -1, -1.
    if (offset < 0 || offset > count) {
        *startOffset = *endOffset = -1;
    } else {
        *startOffset = 0;
        *endOffset = count;
    }
    return {};  // no attributes of its own: one plain run
}

void LineEditAccessible::deleteText(int startOffset, int endOffset) {
    replaceText(startOffset, endOffset, {});
}

void LineEditAccessible::insertText(int offset, const QString& text) {
    replaceText(offset, offset, text);
}

void LineEditAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
    if (field()->isReadOnly()) return;
    const QString now = field()->text();
    // Offsets are checked against the real text, not the shown one; for "abc", replacing 1..2 with
    // "xy" gives "axyc".
    if (startOffset < 0 || endOffset < startOffset || endOffset > now.size()) return;
    field()->setText(QString(now).replace(startOffset, endOffset - startOffset, text));
}

}  // namespace zor::ui
