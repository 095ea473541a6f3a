#pragma once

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

}  // namespace zor::ui
