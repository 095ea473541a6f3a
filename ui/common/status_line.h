#pragma once

#include <QString>
#include <QWidget>

namespace zor::ui {

// A window's status for a screen reader, in a window that shows none of its own: what the
// test window's status label says (the pairs left, then the grade), read on the screen
// reader's command for the status bar. It draws nothing and takes no click and no focus,
// so the window looks and works as before.
class StatusLine : public QWidget {
    Q_OBJECT
  public:
    explicit StatusLine(QWidget* window);

    // A change is told as the status's new name, once the status shows.
    void setText(const QString& text);
    const QString& text() const { return text_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void tell();

    QString text_;
};

}  // namespace zor::ui
