#pragma once

// A number field whose typed text can be read before it is taken: the editor shows a change
// at the first key and never loses a number typed but not yet ended with Enter or Tab.

#include <QSpinBox>
#include <optional>

namespace zor::ui {

class NumberBox : public QSpinBox {
  public:
    using QSpinBox::QSpinBox;

    // The value the text typed stands for, as interpretText() takes it: the value shown
    // when the text is not (yet) a number in range.
    int typedValue() const;

    // The box's least value stands for `builtIn`, shown and read as "11250 туипа,
    // вградено" (the suffix, then `note`). The arrows step from `builtIn` (one step up is
    // 11265, never the least value plus a step) and only to values from `lowest` up: a step
    // below it comes back to the built-in value.
    void setBuiltIn(int builtIn, int lowest, const QString& note);

    void stepBy(int steps) override;

  protected:
    StepEnabled stepEnabled() const override;
    void focusInEvent(QFocusEvent* event) override;

  private:
    // At the built-in value: the number and its unit selected, the caret after them, where
    // it stays when a step replaces the text, so that a screen reader reads only the new
    // value (not the unit and "unselected" as the note goes).
    void selectBuiltIn();

    std::optional<int> builtIn_;
    int lowest_ = 0;
};

}  // namespace zor::ui
