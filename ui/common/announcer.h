#pragma once

#include <QStringList>
#include <QWidget>

namespace zor::ui {

// Speaks short messages through a screen reader: an invisible notification whose name is
// the message, shown again for each one. Everything said while one learner action runs is
// joined into one message, told once the action is over.
class Announcer : public QWidget {
    Q_OBJECT
  public:
    explicit Announcer(QWidget* parent);

    void say(const QString& message);

  Q_SIGNALS:
    void told(const QString& message);

  private:
    void schedule();
    void tell();

    QStringList pending_;
    bool scheduled_ = false;
};

}  // namespace zor::ui
