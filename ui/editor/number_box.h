#pragma once

// A number field whose typed text can be read before it is taken: the editor shows a change
// at the first key and never loses a number typed but not yet ended with Enter or Tab.

#include <QSpinBox>

namespace zor::ui {

class NumberBox : public QSpinBox {
  public:
    using QSpinBox::QSpinBox;

    // The value the text typed stands for, as interpretText() takes it: the value shown
    // when the text is not (yet) a number in range.
    int typedValue() const;
};

}  // namespace zor::ui
