#pragma once

#include <QAccessibleWidget>
#include <QLineEdit>

namespace zor::ui {

// A one-line read-only text box whose text is not selected when the focus reaches it: its
// colours stay visible, and a screen reader reads the text instead of "selected".
class ReadOnlyField : public QLineEdit {
    Q_OBJECT
  public:
    explicit ReadOnlyField(const QString& text, QWidget* parent = nullptr);

  protected:
    void focusInEvent(QFocusEvent* event) override;
};

// A one-line text box reached by Tab tells a screen reader of its caret before its focus; one
// that takes the caret's box for the focused one reads an empty box's text, nothing, instead
// of its name. `field`, while empty, tells no caret on Tab: only its focus.
void tellOnlyFocusOnTabWhenEmpty(QLineEdit* field);

// Where character `offset` of a line edit is drawn, in its coordinates; empty past the text.
QRect characterRect(const QLineEdit& field, int offset);

// A one-line text box (every QLineEdit: a read-only field, a name typed in a dialog, the
// editor's fields and cells, a number box's text) to a screen reader. Qt's own interface for
// a line edit reports every attribute run as empty (start = end = offset); a screen reader
// that reads a line run by run then stops one character short ("Д" for "ДА", "Иван Петро"
// for "Иван Петров"). Here the whole text is one run.
class LineEditAccessible : public QAccessibleWidget,
                           public QAccessibleTextInterface,
                           public QAccessibleEditableTextInterface {
  public:
    explicit LineEditAccessible(QLineEdit* field);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QString text(QAccessible::Text t) const override;
    void setText(QAccessible::Text t, const QString& text) override;
    QAccessible::State state() const override;

    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

  private:
    QLineEdit* field() const;
    // The text as shown: a password's letters hidden.
    QString shown() const;
};

}  // namespace zor::ui
